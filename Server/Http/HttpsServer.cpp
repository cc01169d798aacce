/*
 * Sets up the TLS server, claims its port and then serves requests. Bind must succeed first, since
 * it creates the object that Routes and Run use; routes are added between Bind and Run, and Run
 * blocks its thread until Stop.
 */
#include "Server/Http/HttpsServer.h"

#include "Server/Http/JsonAnswer.h"

#include <cstdio>

namespace AdsServer {

bool HttpsServer::Bind(const TlsFiles& tls, int wanted, std::string& error) {
    server = std::make_unique<httplib::SSLServer>(tls.serverCertificate.c_str(), tls.serverKey.c_str());
    if (!server->is_valid()) {
        error = "cannot use the certificate " + tls.serverCertificate + " with its key " + tls.serverKey;
        return false;
    }
    // Bodies the server takes (config, events) are small; anything larger is refused unread.
    server->set_payload_max_length(1024 * 1024);
    server->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            // An answer that already has a body, such as a handler's own 404 with its reason, is
            // left alone; only empty ones get the general text.
            if (!res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            AnswerError(res, res.status, 1, res.status == 404 ? "no such endpoint" : "request failed");
            return httplib::Server::HandlerResponse::Handled;
        }));
    server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::printf("borrik-ads-server: %s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
        std::fflush(stdout);
    });
    if (wanted == 0) {
        port = server->bind_to_any_port(Host);
    } else {
        // Both ways of binding report failure as a port that is not positive, so one check below
        // covers them.
        port = server->bind_to_port(Host, wanted) ? wanted : -1;
    }
    if (port <= 0) {
        error = std::string("cannot listen on ") + Host + ":" + std::to_string(wanted);
        return false;
    }
    return true;
}

bool HttpsServer::Run() {
    return server->listen_after_bind();
}

void HttpsServer::Stop() {
    // Makes Stop do nothing when Bind has not run yet.
    if (server)
        server->stop();
}

} // namespace AdsServer
