/*
 * Loads or creates a CA and a localhost server certificate as PEM files in the data folder.
 * EnsureCertificates settles the CA first, because the server certificate is checked against its
 * key and signed with it. The two are treated differently: a CA with a missing or mismatched half
 * stops the start with an error, while an unusable server pair is simply replaced. OpenSSL objects
 * are owned by unique_ptr aliases, so early returns free them.
 */
#include "Server/Tls/CertificateAuthority.h"

#include "Server/Util/AtomicFile.h"

#include <filesystem>
#include <memory>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace AdsServer {
namespace {

constexpr long CaDays = 3650;
// Together with RenewBeforeDays this means a server certificate is replaced at the first start
// after about 367 days (397 - 30). The check happens only when EnsureCertificates runs, not while
// the server is up.
constexpr long ServerDays = 397;
constexpr long RenewBeforeDays = 30;
// Also keeps the PEM sizes well inside the int that BIO_new_mem_buf takes.
constexpr std::size_t MaxPemBytes = 1024 * 1024;

// One deleter for all four OpenSSL types; the overload is chosen by pointer type.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using Bio = std::unique_ptr<BIO, Free>;

std::string OpenSslError() {
    // Takes the oldest queued error, usually the root cause, then drops the rest so that they
    // cannot turn up in a later, unrelated message.
    unsigned long e = ERR_get_error();
    if (!e)
        return "unknown OpenSSL error";
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    ERR_clear_error();
    return text;
}

Key MakeKey() {
    return Key(EVP_EC_gen("P-256"));
}

// Builds the extension from OpenSSL's config-style text. The context gives it both certificates:
// "hash" reads the subject's public key and "keyid" reads the issuer's key identifier, so those
// must already be set.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // X509_add_ext stores a copy, so `ext` is freed here whether or not adding it worked. Position
    // -1 appends.
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for `key` named `commonName`, signed by issuerKey (itself when issuer is null).
Cert MakeCertificate(EVP_PKEY* key, const char* commonName, long days, X509* issuer, EVP_PKEY* issuerKey,
                     bool isCa) {
    Cert cert(X509_new());
    if (!cert)
        return nullptr;
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return nullptr;
    // Clearing the top bit leaves 127 random bits.
    serial[0] &= 0x7f; // a positive serial number
    std::unique_ptr<BIGNUM, Free> bn(BN_bin2bn(serial, sizeof serial, nullptr));
    if (!bn || !BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert.get())))
        return nullptr;
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600); // a clock slightly behind still accepts it
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
    // Must come before the extensions, since the subject key identifier is a hash of this key.
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Borrik"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    // For a self-signed CA the signer is the certificate being built, so its subject name has to
    // be complete before it is copied as the issuer name.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (isCa) {
        // pathlen:0 lets this CA sign end certificates but no further CAs beneath it.
        ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
             AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // The authority key identifier is copied from the CA's subject key identifier, so the
        // issuer needs one; the CA branch gets it from the shared "hash" call above.
        ok = ok && AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always") &&
             AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature") &&
             AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last because the signature covers every field and extension set so far.
    // X509_sign returns the signature's size, so zero or less is a failure.
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) <= 0)
        return nullptr;
    return cert;
}

// Returns an empty string on failure, which WritePair tests for. The key is written without a
// passphrase, so LoadKey can read it back unattended.
std::string KeyPem(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char* data = nullptr;
    long n = BIO_get_mem_data(bio.get(), &data);
    // `data` points into the BIO's own memory, so the bytes are copied before `bio` is freed.
    return std::string(data, static_cast<std::size_t>(n));
}

std::string CertPem(X509* cert) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1)
        return {};
    char* data = nullptr;
    long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(n));
}

bool ReadPem(const std::string& path, std::string& pem, std::string& error) {
    return ReadFileBounded(path, MaxPemBytes, pem, error);
}

Key LoadKey(const std::string& path, std::string& error) {
    std::string pem;
    if (!ReadPem(path, pem, error))
        return nullptr;
    // The BIO reads straight from `pem` without copying it, so `pem` must outlive it; declaring it
    // first ensures that.
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key)
        error = path + " holds no private key: " + OpenSslError();
    return key;
}

Cert LoadCert(const std::string& path, std::string& error) {
    std::string pem;
    if (!ReadPem(path, pem, error))
        return nullptr;
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Cert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert)
        error = path + " holds no certificate: " + OpenSslError();
    return cert;
}

bool WritePair(X509* cert, EVP_PKEY* key, const std::string& certPath, const std::string& keyPath,
               std::string& error) {
    // Both halves are encoded before either is written, so an encoding failure leaves the files on
    // disk as they were.
    std::string keyPem = KeyPem(key), certPem = CertPem(cert);
    if (keyPem.empty() || certPem.empty()) {
        error = "cannot encode " + certPath + ": " + OpenSslError();
        return false;
    }
    // The key first: a certificate on disk without its key would be useless.
    return WriteFileAtomically(keyPath, keyPem, 0600, error) &&
           WriteFileAtomically(certPath, certPem, 0644, error);
}

// Whether the server certificate can be used as it is: signed by this CA, matching its key, and
// not running out within a month.
bool ServerCertificateUsable(X509* cert, EVP_PKEY* key, EVP_PKEY* caKey) {
    // A server pair left half replaced fails the key check here and is made again. A mismatch also
    // queues OpenSSL errors, which are cleared so that a later message does not report them.
    if (X509_verify(cert, caKey) != 1 || X509_check_private_key(cert, key) != 1) {
        ERR_clear_error();
        return false;
    }
    time_t renewAt = time(nullptr) + RenewBeforeDays * 24 * 3600;
    // X509_cmp_time is positive when the expiry lies after renewAt and 0 when the time cannot be
    // parsed, so an unreadable expiry also leads to renewal.
    return X509_cmp_time(X509_get0_notAfter(cert), &renewAt) > 0;
}

} // namespace

bool EnsureCertificates(const std::string& dataDir, TlsFiles& files, std::string& error) {
    namespace fs = std::filesystem;
    files.caCertificate = (fs::path(dataDir) / "ca.pem").string();
    files.caKey = (fs::path(dataDir) / "ca.key").string();
    files.serverCertificate = (fs::path(dataDir) / "server.pem").string();
    files.serverKey = (fs::path(dataDir) / "server.key").string();
    files.madeCa = files.madeServerCertificate = false;

    std::error_code ec;
    const bool haveCaCert = fs::exists(files.caCertificate, ec);
    const bool haveCaKey = fs::exists(files.caKey, ec);
    Key caKey;
    Cert caCert;
    // Exactly one of the two exists. Making a new CA here would break clients that trust the old
    // one, so the user has to decide. If only ca.pem is there, the message names ca.key as
    // missing.
    if (haveCaCert != haveCaKey) {
        error = "the CA in " + dataDir + " is incomplete (" +
                (haveCaCert ? files.caKey : files.caCertificate) +
                " is missing); remove ca.pem and ca.key to make a new CA";
        return false;
    }
    if (!haveCaCert) {
        caKey = MakeKey();
        if (caKey)
            caCert = MakeCertificate(caKey.get(), "Borrik local ads server CA", CaDays, nullptr, caKey.get(),
                                     true);
        if (!caKey || !caCert) {
            error = "cannot make the CA: " + OpenSslError();
            return false;
        }
        if (!WritePair(caCert.get(), caKey.get(), files.caCertificate, files.caKey, error))
            return false;
        files.madeCa = true;
    } else {
        caKey = LoadKey(files.caKey, error);
        if (!caKey)
            return false;
        caCert = LoadCert(files.caCertificate, error);
        if (!caCert)
            return false;
        if (X509_check_private_key(caCert.get(), caKey.get()) != 1) {
            ERR_clear_error();
            error = files.caKey + " is not the key of " + files.caCertificate;
            return false;
        }
    }

    // After a new CA was made, any server certificate on disk was signed by another key, so
    // checking it is pointless.
    if (!files.madeCa && fs::exists(files.serverCertificate, ec) && fs::exists(files.serverKey, ec)) {
        // Load errors are dropped on purpose: an unreadable server pair is replaced below, not
        // reported.
        std::string ignored;
        Key key = LoadKey(files.serverKey, ignored);
        Cert cert = key ? LoadCert(files.serverCertificate, ignored) : nullptr;
        if (key && cert && ServerCertificateUsable(cert.get(), key.get(), caKey.get()))
            return true;
    }
    Key serverKey = MakeKey();
    // The address is only the display name here; the names a client checks are in the subject
    // alternative name that MakeCertificate adds.
    Cert serverCert = serverKey ? MakeCertificate(serverKey.get(), "127.0.0.1", ServerDays, caCert.get(),
                                                  caKey.get(), false)
                                : nullptr;
    if (!serverCert) {
        error = "cannot make the server certificate: " + OpenSslError();
        return false;
    }
    if (!WritePair(serverCert.get(), serverKey.get(), files.serverCertificate, files.serverKey, error))
        return false;
    files.madeServerCertificate = true;
    return true;
}

} // namespace AdsServer
