#pragma once
// The server's HTTPS endpoint: cpp-httplib over OpenSSL with the certificate of the server's own
// CA, bound to 127.0.0.1 only. Routes are added by each API (the ad network, later the house ads);
// unknown paths and errors without a body answer in the JSON error shape.

#include "Server/Tls/CertificateAuthority.h"

#include <httplib.h>
#include <memory>
#include <string>

namespace AdsServer {

class HttpsServer {
public:
    static constexpr const char* Host = "127.0.0.1";

    // Loads the certificate and binds the port (0 = any free one). False with `error` on failure.
    bool Bind(const TlsFiles& tls, int port, std::string& error);
    httplib::Server& Routes() { return *server; }
    int Port() const { return port; }
    std::string BaseUrl() const { return std::string("https://") + Host + ":" + std::to_string(port); }

    // Serves until Stop (from another thread). False when the server could not run.
    bool Run();
    void Stop();

private:
    std::unique_ptr<httplib::SSLServer> server;
    int port = 0;
};

} // namespace AdsServer
