#pragma once
// Waiting for the network: whether the device can reach one now, and a routine that waits for it.

#include "Engine/Runtime/Routine.h"
#include "Engine/Scene/Component.h"

#include <functional>

namespace QFX::Common {

class InternetManager {
public:
    static bool IsInternetAvailable();
    // Checks every frame on `runner` until the network is reachable, then calls `callback`.
    static Engine::RoutineHandle WaitInternet(Engine::Component* runner, std::function<void()> callback);
};

} // namespace QFX::Common
