#pragma once
// What became of a web request, and what came back.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Web {

enum class WebResult {
    Ok,
    NoNetwork,  // no route to the host: the device is offline
    Dns,        // the host name did not resolve
    Refused,    // nothing listens at that address and port
    Tls,        // the connection could not be verified (certificate, host name, handshake)
    Timeout,    // the request's time ran out
    HttpStatus, // the server answered with a status outside 200-299 (status and body kept)
    TooLarge,   // the answer was larger than the request allows (nothing kept)
    Cancelled,  // Cancel() was called
    Failed      // anything else: a bad URL or option, a file that cannot be written, a broken answer
};

const char* WebResultName(WebResult result);

struct WebResponse {
    WebResult result = WebResult::Failed;
    long status = 0;                // HTTP status, 0 when no answer came
    std::string error;              // the library's or our own text, empty on Ok
    std::vector<std::uint8_t> body; // the answer (empty for a download written to a file)
    std::string contentType;
    std::string filePath; // the file written, for a download that succeeded

    bool Ok() const { return result == WebResult::Ok; }
    std::string BodyText() const { return std::string(body.begin(), body.end()); }
};

} // namespace Engine::Web
