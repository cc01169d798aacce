#pragma once
// Hands sent requests to the web transport: libborrik_web.so, loaded off the main thread with the
// first request (requests sent meanwhile wait for it), whose one thread runs every transfer on
// libcurl's multi interface, so a cancel or a shutdown takes effect at once instead of waiting for
// a blocked transfer. A module that cannot be loaded fails each request (Failed, with the module's
// path and the loader's reason). Internal to Engine/Web.

#include <chrono>
#include <memory>

namespace Engine::Web {

class WebRequest;

namespace WebWorker {

// Hands a sent request to the worker, starting it when it is not running.
void Start(std::shared_ptr<WebRequest> request);
// Makes the worker look at its requests' cancel flags now.
void Wake();
// Aborts every transfer and stops the thread, waiting for it at most `wait`.
void Shutdown(std::chrono::milliseconds wait);

} // namespace WebWorker
} // namespace Engine::Web
