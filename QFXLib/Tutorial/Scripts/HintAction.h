#pragma once
// The next thing a child should do, as the idle hint's hand shows it: a tap at a point, a drag of a
// thing from where it lies through to where it goes, or a wipe of a tool to and fro over a surface.
// The fingertip follows `path`; the thing, when named, is drawn faintly where it goes.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/Transform.h"

#include <vector>

namespace Engine::UI {
class Image;
}

namespace QFX::Tutorial {

struct HintAction {
    enum class Kind { Tap, Drag, Wipe };

    Kind kind = Kind::Tap;
    // World points of the fingertip: a tap's one point; a drag's start and each stop; a wipe's grip on
    // the tool, then its rows over the surface.
    std::vector<Engine::Vector3> path;
    // The thing the finger carries; its ghost waits where the drag ends. Empty: no ghost.
    Engine::Ref<Engine::UI::Image> thing;
    // The spot the thing lands on; the ghost sits on it in its rotation. Empty: the ghost is drawn
    // where the drag ends, in the thing's own rotation.
    Engine::Ref<Engine::Transform> spot;

    static HintAction Tap(Engine::Vector3 at);
    static HintAction Drag(Engine::Vector3 from, Engine::Vector3 to);
    // Adds a stop to a drag (a germ picked up on the way to the tray).
    HintAction& Then(Engine::Vector3 to);
    HintAction& Carrying(Engine::UI::Image* image, Engine::Transform* landsOn = nullptr);
    // The finger on the tool at `grip`, then `rows` strokes to and fro over `area` (world rectangle).
    // `reach` is the tool's working point minus the finger (a nozzle below and left of the handle):
    // the strokes are shifted so that the working point, not the finger, passes over the surface.
    static HintAction Wipe(Engine::Vector3 grip, Engine::Rect area, Engine::Vector2 reach = {}, int rows = 3);

    // Keeps the strokes (every point after the grip) inside a tool's reach: the rectangle its
    // limit markers span. A missing marker leaves that side open.
    HintAction& Within(const Engine::Transform* left, const Engine::Transform* right,
                       const Engine::Transform* up, const Engine::Transform* down);

    // The same action, give or take a small drift of the points (a pulsing or settling thing).
    bool SameAs(const HintAction& other) const;
};

} // namespace QFX::Tutorial
