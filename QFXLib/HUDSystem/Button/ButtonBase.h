#pragma once
// The game's button: it swells a little while the finger is on it, snaps back when the finger lifts,
// plays the click sound and fires onClick. With invokeOnce it fires once per activation.

#include "Engine/Core/Callback.h"
#include "Engine/Core/Math.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

#include <functional>

class ButtonBase : public Engine::Component,
                   public Engine::PointerDownHandler,
                   public Engine::PointerUpHandler,
                   public Engine::PointerClickHandler {
public:
    static constexpr float ZoomOutTime = 0.1f;
    static constexpr float ZoomInTime = 0.1f;
    static constexpr const char* ClickRoutineName = "StartClick";

    bool invokeOnce = false;
    float activeScale = 1.05f;
    bool interactable = true;
    bool playSoundClick = true;
    bool isClickScale = true;
    Engine::Event<> onClick;
    bool invoked = false;
    Engine::Vector3 baseScale{1, 1, 1};

    static void Describe(Engine::Fields<ButtonBase>& f) {
        f.Field("invokeOnce", &ButtonBase::invokeOnce);
        f.Field("activeScale", &ButtonBase::activeScale);
        f.Field("interactable", &ButtonBase::interactable);
        f.Field("playSoundClick", &ButtonBase::playSoundClick);
        f.Field("isClickScale", &ButtonBase::isClickScale);
    }

    // The game's click sound. The framework cannot reach the game's sound player, so the game
    // installs it here; without it a click is silent.
    static void SetClickSound(std::function<void()> play);
    static void PlayClickSound();

    // Re-arms a once-only button.
    void ResetInvokeState() { invoked = false; }
    // Swell from the resting scale to activeScale times it in ZoomOutTime.
    Engine::Routine StartClick();
    // The reverse ramp, back to the resting scale in ZoomInTime.
    Engine::Routine StartExit();

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnPointerClick(Engine::PointerEventData& e) override;

protected:
    void OnStart() override;
    void OnEnable() override { ResetInvokeState(); }
};
