#pragma once
// The pour both kinds of flask share: tilt, the stream runs down into the glass while the liquid
// drains, then the flask turns upright, goes home, and the stream is put back above its window.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/Handle.h"

#include <functional>
#include <optional>

namespace Engine::UI {
class Image;
}

struct FlaskPour {
    static constexpr float TiltSeconds = 1, StreamDrop = 10;
    static constexpr float DrainDelay = 0.5f, DrainXSeconds = 2.5f, DrainYSeconds = 1.25f;
    static constexpr float UprightAfter = 1, UprightDelay = 0.5f, UprightSeconds = 1, HomeSeconds = 1;

    Engine::Transform* flask = nullptr;
    Engine::UI::Image* liquid = nullptr;
    Engine::UI::Image* stream = nullptr;
    float tiltZ = 0;
    std::optional<Engine::Tween::Ease> tiltEase; // the library's default when empty
    float streamSeconds = 2;
    Engine::Vector3 home;       // world
    Engine::Vector3 streamHome; // world
    float streamRotate = 0;
    const Engine::Object* owner = nullptr; // the flask component: its delayed call dies with it

    // `tween` gets the tilt and later the way home, `delayTween` the wait before turning upright;
    // `keep` every other tween, so the owner can kill them all when it is destroyed.
    void Start(Engine::Tween::Handle& tween, Engine::Tween::Handle& delayTween,
               const std::function<void(Engine::Tween::Handle)>& keep) const;
};
