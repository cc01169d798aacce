#pragma once
// The server's own certificate authority, kept in its data folder: made on the first start and
// reused after, so a client that trusts ca.pem keeps trusting the server. The server certificate
// (127.0.0.1 and localhost) is signed by it, and made again when it is missing, does not match the
// CA or its key, or runs out within a month. Private keys are written owner-only (0600).

#include <string>

namespace AdsServer {

struct TlsFiles {
    std::string caCertificate;     // ca.pem: what clients trust
    std::string caKey;             // ca.key
    std::string serverCertificate; // server.pem
    std::string serverKey;         // server.key
    bool madeCa = false;           // the CA was made on this start
    bool madeServerCertificate = false;
};

// Fills `files` with the paths in dataDir, making whatever is missing. False with `error` when a
// file cannot be read, parsed or written (a damaged CA is reported, never silently replaced).
bool EnsureCertificates(const std::string& dataDir, TlsFiles& files, std::string& error);

} // namespace AdsServer
