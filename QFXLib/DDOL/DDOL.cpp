/*
 * Instance() goes through Setup(), which builds the host object only while the static reference is
 * empty. The engine's pause, quit and frame calls on that component are then passed on to the
 * three events, and a statics reset empties the reference.
 */
#include "QFXLib/DDOL/DDOL.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Statics.h"
#include "Engine/Scene/GameObject.h"

ENGINE_COMPONENT(QFX::Common::DDOL, "DDOL");

namespace QFX::Common {

namespace {
// Empty once the host object is destroyed, so the next access builds a new one.
Engine::Ref<DDOL> instance;
// The comma expression registers the reset callback during static initialisation and yields true.
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);
} // namespace

DDOL* DDOL::Instance() {
    Setup();
    return instance.Get();
}

void DDOL::Setup() {
    (void)resetRegistered;
    if (instance)
        return;
    Engine::GameObject* object = Engine::GameObject::Create("DDOL");
    instance = object->AddComponent<DDOL>();
    Engine::GameObject::DontDestroyOnLoad(object);
}

void DDOL::OnAppPause(bool pause) {
    if (!OnAppPauseE.Empty())
        OnAppPauseE.Invoke(pause);
}

void DDOL::OnAppQuit() {
    if (!OnAppQuitE.Empty())
        OnAppQuitE.Invoke();
}

void DDOL::OnUpdate() {
    if (!OnUpdateE.Empty())
        OnUpdateE.Invoke();
}

} // namespace QFX::Common
