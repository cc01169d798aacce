/*
 * Covers the screen by chaining two alpha tweens on one image: the completion of the fade-in
 * starts the fade-out. Work that must stay unseen runs between the two, in the completion handler.
 * The cloud transition is a separate path that hands its callback to another component. Both paths
 * run the callback at once when their image or cloud is not set, so a screen change does not get
 * stuck.
 */
#include "Game/Script/Item/FlashScreen.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Tween.h"

ENGINE_COMPONENT(FlashScreen, "FlashScreen");

namespace {
Engine::Ref<FlashScreen> instance;
// Registers a reset of the static reference during static initialisation, so a reset of the
// engine's statics does not leave the old instance behind.
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);
} // namespace

FlashScreen* FlashScreen::Instance() {
    return instance.Get();
}

void FlashScreen::OnCreate() {
    (void)resetRegistered;
    if (!instance)
        instance = this;
    flashImage = GetComponent<Engine::UI::Image>();
    if (!flashImage)
        Engine::Log::Error("[FlashScreen] '" + gameObject->Path() + "' has no Image to flash");
}

Engine::Tween::Handle FlashScreen::FadeTo(float alpha, float time) {
    Engine::UI::Image* image = flashImage.Get();
    if (!image)
        return {};
    // The lambdas keep a raw image pointer, so the tween is bound to the image's life.
    return Engine::Tween::To([image] { return image->color.a; }, [image](float a) { image->color.a = a; },
                             alpha, time)
        .SetTarget(image, image->Life());
}

void FlashScreen::Flash(float time) {
    tween = FadeTo(1, time).OnComplete([this, time] { FadeTo(0, time); });
}

void FlashScreen::Flash(float time, float delay) {
    // Set before the fade begins, so input is blocked during the whole fade-in and released once
    // the screen is covered.
    if (flashImage)
        flashImage->raycastTarget = true;
    tween = FadeTo(1, time).OnComplete([this, time, delay] {
        if (flashImage)
            flashImage->raycastTarget = false;
        FadeTo(0, time).SetDelay(delay);
    });
}

void FlashScreen::Flash(float time, float delay, std::function<void()> callback) {
    if (!flashImage) {
        // Without an overlay there is nothing to cover the change with; the change itself still
        // happens.
        if (callback)
            callback();
        return;
    }
    // With time 0.5 and delay 0.2, the callback runs at 0.5 s, the fade-out starts at 0.7 s and
    // ends at 1.2 s.
    tween = FadeTo(1, time).OnComplete([this, time, delay, callback = std::move(callback)] {
        if (flashImage)
            flashImage->raycastTarget = false;
        if (callback)
            callback();
        FadeTo(0, time).SetDelay(delay);
    });
}

void FlashScreen::PlayCloudAnimation(std::function<void()> callback) {
    if (!cloud) {
        // The screen change must still happen without its cloud.
        Engine::Log::Error("[FlashScreen] '" + gameObject->Path() +
                           "': cloud is not set; changing screens at once");
        if (callback)
            callback();
        return;
    }
    cloud->TransitionCloud(std::move(callback));
}
