/*
 * Wraps the platform's reachability query and a routine that suspends until the query succeeds,
 * then runs a callback.
 */
#include "QFXLib/Common/InternetManager.h"

#include "Platform/Network/NetworkReachability.h"

namespace QFX::Common {

namespace {
// The callback is taken by value so that the suspended routine owns it; an empty one is skipped.
Engine::Routine IEWaitInternet(std::function<void()> callback) {
    co_await Engine::WaitUntil{[] { return InternetManager::IsInternetAvailable(); }};
    if (callback)
        callback();
}
} // namespace

bool InternetManager::IsInternetAvailable() {
    return Platform::NetworkReachability::IsReachable();
}

Engine::RoutineHandle InternetManager::WaitInternet(Engine::Component* runner,
                                                    std::function<void()> callback) {
    // Without a runner nothing starts: the handle is empty and the callback is not called.
    if (!runner)
        return {};
    return runner->StartRoutine(IEWaitInternet(std::move(callback)), "WaitInternet");
}

} // namespace QFX::Common
