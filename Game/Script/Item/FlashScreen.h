#pragma once
// The full-screen flash used at every screen change: it fades its overlay image in, runs a callback
// while the screen is covered, and fades the overlay out again. The overlay's colour and starting
// alpha are scene data; the overlay should not take the pointer when the scene starts.

#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "Engine/UI/Image.h"
#include "Game/Script/SkeletalAnimation/CloudAnimation.h"

#include <functional>

class FlashScreen : public Engine::Component {
public:
    // The first FlashScreen created; a later one does not replace it.
    static FlashScreen* Instance();

    Engine::Ref<CloudAnimation> cloud;         // the cloud transition, set in the scene
    Engine::Ref<Engine::UI::Image> flashImage; // the overlay, from this object
    Engine::Tween::Handle tween;               // the last fade-in

    static void Describe(Engine::Fields<FlashScreen>& f) { f.Field("cloud", &FlashScreen::cloud); }

    // Fade in over `time`, then out over `time`.
    void Flash(float time);
    // The same, blocking the pointer until the screen is covered; the fade-out waits `delay`.
    void Flash(float time, float delay);
    // Fade in over `time`; once covered, run `callback`, then fade out over `time` after `delay`.
    void Flash(float time, float delay, std::function<void()> callback);
    // The cloud transition: runs `callback` while the clouds cover the screen.
    void PlayCloudAnimation(std::function<void()> callback);

protected:
    void OnCreate() override;

private:
    Engine::Tween::Handle FadeTo(float alpha, float time);
};
