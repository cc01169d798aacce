/*
 * Scales the button while it is pressed and fires onClick on a click. Press and release share one
 * named routine, and the scale recorded at start is the base for both ramps.
 */
#include "QFXLib/HUDSystem/Button/RippleButton.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/Transform.h"

#include <algorithm>

ENGINE_COMPONENT(RippleButton, "RippleButton");

void RippleButton::OnStart() {
    baseScale = GetTransform()->LocalScale();
}

void RippleButton::OnPointerDown(Engine::PointerEventData& /*e*/) {
    if (interactable)
        StartRoutine(StartClick(), ClickRoutineName);
}

void RippleButton::OnPointerUp(Engine::PointerEventData& /*e*/) {
    // Stops the swell even if the button was made non-interactable during the press; the scale is
    // restored only while interactable.
    StopRoutine(ClickRoutineName);
    if (interactable)
        GetTransform()->SetLocalScale(baseScale);
}

void RippleButton::OnPointerClick(Engine::PointerEventData& /*e*/) {
    if (!interactable || (invokeOnce && invoked))
        return;
    onClick.Invoke();
    invoked = true;
}

Engine::Routine RippleButton::StartClick() {
    float t = 0;
    while (true) {
        t += Engine::Time::DeltaTime();
        GetTransform()->SetLocalScale(baseScale + (baseScale * activeScale - baseScale) *
                                                      std::clamp(t / ZoomOutTime, 0.f, 1.f));
        // Tested after the scale is set, so the last step, clamped to 1, lands exactly on the
        // target.
        if (t >= ZoomOutTime)
            break;
        co_await Engine::WaitFrame{};
    }
}

Engine::Routine RippleButton::StartExit() {
    float t = 0;
    // Starts from the full swell, not the current scale: resting at 1 with activeScale 1.2, it
    // runs from 1.2 through 1.1 to 1.
    const Engine::Vector3 from = baseScale * activeScale;
    while (true) {
        t += Engine::Time::DeltaTime();
        GetTransform()->SetLocalScale(from + (baseScale - from) * std::clamp(t / ZoomInTime, 0.f, 1.f));
        if (t >= ZoomInTime)
            break;
        co_await Engine::WaitFrame{};
    }
}
