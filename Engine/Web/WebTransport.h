#pragma once
// The seam between the engine's web requests and libborrik_web.so, the module that carries libcurl
// and its TLS, HTTP/2 and name-lookup libraries. The module is loaded on a thread of its own when
// the first request is sent, so a start that sends none never binds them and no frame waits for the
// loader. Only these interfaces and plain data (the request's
// Setup, WebResponse) cross it: the module calls nothing of the engine directly. Internal to
// Engine/Web.

#include "Engine/Web/WebRequest.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace Engine::Web {

// One sent request as the transport sees it. Every call but Setup() may come from its thread.
class WebTransferJob {
public:
    virtual ~WebTransferJob() = default;
    virtual const WebRequest::Setup& Setup() const = 0;
    virtual bool CancelRequested() const = 0;
    virtual void ReportProgress(float share) = 0;
    // Hands the answer over, exactly once.
    virtual void Finish(WebResponse answer) = 0;
};

struct WebFileRead {
    bool ok = false;
    std::string bytes;
    std::string error; // the path and the reason, when not ok
};

// What the engine lends the transport: its bounded file reader, for CA bundles.
class WebTransportHost {
public:
    virtual ~WebTransportHost() = default;
    virtual WebFileRead ReadBounded(const std::string& path, std::size_t maxBytes) const = 0;
};

// The one thread that runs every transfer, so a cancel or a shutdown takes effect at once instead
// of waiting for a blocked transfer.
class WebTransport {
public:
    virtual ~WebTransport() = default;
    // Hands a sent request to the thread, starting it when it is not running.
    virtual void Start(std::shared_ptr<WebTransferJob> job) = 0;
    // Makes the thread look at its requests' cancel flags now.
    virtual void Wake() = 0;
    // Aborts every transfer and stops the thread, waiting for it at most `wait`. False when it did
    // not stop in time (it is then left to finish on its own).
    virtual bool Shutdown(std::chrono::milliseconds wait) = 0;
};

// The module's one exported symbol; its name changes with these interfaces. The host outlives
// the transport.
inline constexpr const char* WebModuleName = "borrik_web";
inline constexpr const char* WebModuleEntry = "borrik_web_transport_v1";
using WebModuleEntryFunction = WebTransport* (*)(const WebTransportHost& host);

} // namespace Engine::Web
