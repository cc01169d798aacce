#pragma once
// The game button's press feel without a sound: it always swells while pressed (to 1.2 times its
// resting scale by default) and fires onClick, once per activation with invokeOnce.

#include "Engine/Core/Callback.h"
#include "Engine/Core/Math.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

class RippleButton : public Engine::Component,
                     public Engine::PointerDownHandler,
                     public Engine::PointerUpHandler,
                     public Engine::PointerClickHandler {
public:
    static constexpr float ZoomOutTime = 0.1f;
    static constexpr float ZoomInTime = 0.1f;
    static constexpr const char* ClickRoutineName = "StartClick";

    bool invokeOnce = false;
    float activeScale = 1.2f;
    bool interactable = true;
    bool playSoundClick = true; // kept for designer data; this button makes no sound
    Engine::Event<> onClick;
    bool invoked = false;
    Engine::Vector3 baseScale{1, 1, 1};

    static void Describe(Engine::Fields<RippleButton>& f) {
        f.Field("invokeOnce", &RippleButton::invokeOnce);
        f.Field("activeScale", &RippleButton::activeScale);
        f.Field("interactable", &RippleButton::interactable);
        f.Field("playSoundClick", &RippleButton::playSoundClick);
    }

    void ResetInvokeState() { invoked = false; }
    Engine::Routine StartClick();
    Engine::Routine StartExit();

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnPointerClick(Engine::PointerEventData& e) override;

protected:
    void OnStart() override;
    void OnEnable() override { ResetInvokeState(); }
};
