/*
 * Turns pointer events into a scale animation, a click sound and the onClick event. Pressing
 * starts the named swell routine, and releasing stops it by that same name and restores the scale
 * recorded at start.
 */
#include "QFXLib/HUDSystem/Button/ButtonBase.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/Transform.h"

#include <algorithm>

ENGINE_COMPONENT(ButtonBase, "ButtonBase");

namespace {
// A function-local static is built on first call, so the sound can be installed even during static
// initialisation.
std::function<void()>& ClickSound() {
    static std::function<void()> play;
    return play;
}
} // namespace

void ButtonBase::SetClickSound(std::function<void()> play) {
    ClickSound() = std::move(play);
}

void ButtonBase::PlayClickSound() {
    if (ClickSound())
        ClickSound()();
}

void ButtonBase::OnStart() {
    // Without isClickScale, baseScale keeps its value of 1, 1, 1.
    if (isClickScale)
        baseScale = GetTransform()->LocalScale();
}

void ButtonBase::OnPointerDown(Engine::PointerEventData& /*e*/) {
    if (interactable)
        StartRoutine(StartClick(), ClickRoutineName);
}

void ButtonBase::OnPointerUp(Engine::PointerEventData& /*e*/) {
    // Stopped before the scale is restored, or a later step of the routine would swell the button
    // again.
    StopRoutine(ClickRoutineName);
    if (interactable && isClickScale)
        GetTransform()->SetLocalScale(baseScale);
}

void ButtonBase::OnPointerClick(Engine::PointerEventData& /*e*/) {
    if (!interactable || (invokeOnce && invoked))
        return;
    if (playSoundClick)
        PlayClickSound();
    onClick.Invoke();
    // Set after the handlers run, so a handler calling ResetInvokeState() does not re-arm the
    // button.
    invoked = true;
}

Engine::Routine ButtonBase::StartClick() {
    float t = 0;
    while (true) {
        t += Engine::Time::DeltaTime();
        // With a resting scale of 1 and activeScale 1.05, t = 0.05 is halfway and gives 1.025.
        if (isClickScale)
            GetTransform()->SetLocalScale(baseScale + (baseScale * activeScale - baseScale) *
                                                          std::clamp(t / ZoomOutTime, 0.f, 1.f));
        if (t >= ZoomOutTime)
            break;
        co_await Engine::WaitFrame{};
    }
}

Engine::Routine ButtonBase::StartExit() {
    float t = 0;
    const Engine::Vector3 from = baseScale * activeScale;
    while (true) {
        t += Engine::Time::DeltaTime();
        if (isClickScale)
            GetTransform()->SetLocalScale(from + (baseScale - from) * std::clamp(t / ZoomInTime, 0.f, 1.f));
        if (t >= ZoomInTime)
            break;
        co_await Engine::WaitFrame{};
    }
}
