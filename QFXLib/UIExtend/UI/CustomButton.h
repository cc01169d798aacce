#pragma once
// The framework's button, built on the object's pointer-event table: it swells with a tween while
// pressed (or breathes for ever with scaleLoop), can stop the tutorial pointer, and fires its
// OnClick, OnPointerDown and OnPointerUp events after its own handling. Interactable is the image's
// raycast-target flag: off, the pointer passes through and no handler runs.

#include "Engine/Core/Callback.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "Engine/UI/Image.h"

#include <functional>

namespace QFX::UIExtend {

class CustomButton : public Engine::Component {
public:
    static constexpr float scaleCoeff = 1.2f;

    // Called on every click of any CustomButton.
    static inline std::function<void(CustomButton*)> OnClickBtn;

    bool scaleWhenClick = true;
    bool scaleLoop = false;
    bool stopTutorial = true;
    bool playSound = true;
    Engine::Event<> OnClick;
    Engine::Event<> OnPointerDown;
    Engine::Event<> OnPointerUp;

    static void Describe(Engine::Fields<CustomButton>& f) {
        f.Field("scaleWhenClick", &CustomButton::scaleWhenClick);
        f.Field("scaleLoop", &CustomButton::scaleLoop);
        f.Field("stopTutorial", &CustomButton::stopTutorial);
        f.Field("playSound", &CustomButton::playSound);
    }

    bool Interactable() const { return image && image->raycastTarget; }
    void SetInteractable(bool value);
    bool ScaleWhenClick() const { return scaleWhenClick; }
    void SetScaleWhenClick(bool value) { scaleWhenClick = value; }
    bool ScaleLoop() const { return scaleLoop; }
    void SetScaleLoop(bool value) { scaleLoop = value; }

    void RemoveAllListeners() { OnClick.Clear(); }
    // Fires OnClick as if clicked, without the button's own handling.
    void InvokeManual() { OnClick.Invoke(); }
    // Breathes from 1.2 times the resting scale to the resting scale and back, for ever.
    void ScaleBtnLoop();

    Engine::Vector3 RestingScale() const { return scale; }
    const Engine::Tween::Handle& CurrentTweener() const { return currentTweener; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void HandleClick(Engine::PointerEventData& e);
    void HandlePointerDown(Engine::PointerEventData& e);
    void HandlePointerUp(Engine::PointerEventData& e);
    void ScaleTo(Engine::Vector3 to, float duration, Engine::Tween::Ease ease);

    Engine::Ref<Engine::EventTrigger> et;
    Engine::Ref<Engine::UI::Image> image;
    Engine::Vector3 scale{1, 1, 1};
    Engine::Tween::Handle currentTweener;
};

} // namespace QFX::UIExtend
