#pragma once
// The one thread that runs every web request (libcurl's multi interface), so a cancel or a
// shutdown takes effect at once instead of waiting for a blocked transfer. Internal to Engine/Web.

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
