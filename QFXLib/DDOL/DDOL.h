#pragma once
// The persistent relay host: one scene object, created on first use and kept across scene loads,
// that passes the app-wide signals (paused or resumed, quitting, every frame) to whoever registered
// for them. Services that are not scene objects also host their timed routines on it.

#include "Engine/Core/Callback.h"
#include "Engine/Scene/Component.h"

namespace QFX::Common {

class DDOL : public Engine::Component {
public:
    // Creates the host on first use.
    static DDOL* Instance();
    // Creates the "DDOL" object unless a live one exists.
    static void Setup();
    // Does nothing; calling it through Instance() forces the creation.
    void Preload() {}

    Engine::Event<bool> OnAppPauseE;
    Engine::Event<> OnAppQuitE;
    Engine::Event<> OnUpdateE;

protected:
    void OnAppPause(bool pause) override;
    void OnAppQuit() override;
    void OnUpdate() override;
};

} // namespace QFX::Common
