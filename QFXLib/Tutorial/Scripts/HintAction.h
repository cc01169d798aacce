#pragma once
// The next thing a child should do, as the idle hint's hand shows it: a tap at a point, a drag of a
// thing from where it lies through to where it goes, or a wipe of a tool to and fro over a surface.
// The fingertip follows `path`; the thing, when named, is drawn faintly where it goes.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/Transform.h"

#include <functional>
#include <optional>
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
    // What the finger moves: the thing itself, or the tool it wipes or picks with. A faint copy goes
    // along with the hand. Empty: nothing goes along.
    Engine::Ref<Engine::UI::Image> tool;
    // The spot the thing lands on; the ghost sits on it in its rotation. Empty: the ghost is drawn
    // where the drag ends, in the thing's own rotation.
    Engine::Ref<Engine::Transform> spot;
    // A tap on a thing that moves (an item of a scrolling list): the hand stays on it. The tap's
    // point is then its offset from the middle of this object's rectangle (its position when it has
    // none).
    Engine::Ref<Engine::Transform> follow;
    // The action is on a panel shown over the game (a reward to close), not on the game itself: it
    // is shown although that panel covers the game.
    bool onPanel = false;

    static HintAction Tap(Engine::Vector3 at);
    // A tap that keeps on `thing` wherever it goes, at `offset` from its middle.
    static HintAction TapOn(Engine::Transform* thing, Engine::Vector3 offset = {});
    static HintAction Drag(Engine::Vector3 from, Engine::Vector3 to);
    // Adds a stop to a drag (a germ picked up on the way to the tray).
    HintAction& Then(Engine::Vector3 to);
    // The thing carried (its ghost waits where it goes, and a copy goes along with the hand).
    HintAction& Carrying(Engine::UI::Image* image, Engine::Transform* landsOn = nullptr);
    // The tool the finger moves, when it is not the thing that lands (tweezers holding a germ, a
    // cloth wiping a stain).
    HintAction& Moving(Engine::UI::Image* image);
    // The finger on the tool at `grip`, then `rows` strokes to and fro over `area` (world rectangle).
    // `reach` is the tool's working point minus the finger (a nozzle below and left of the handle):
    // the strokes are shifted so that the working point, not the finger, passes over the surface.
    static HintAction Wipe(Engine::Vector3 grip, Engine::Rect area, Engine::Vector2 reach = {}, int rows = 3);

    // Keeps the strokes (every point after the grip) inside a tool's reach: the rectangle its
    // limit markers span. A missing marker leaves that side open.
    HintAction& Within(const Engine::Transform* left, const Engine::Transform* right,
                       const Engine::Transform* up, const Engine::Transform* down);

    // A tap on an image where it takes the tap (a region of a colouring picture takes taps only on
    // its own pixels), and where `uncovered` agrees that nothing above it takes the tap first: the
    // point nearest its middle. Its middle when no point qualifies.
    static HintAction TapOn(const Engine::UI::Image* image,
                            const std::function<bool(Engine::Vector3)>& uncovered = {});

    // The path's points where they are now (a followed thing has moved on since).
    std::vector<Engine::Vector3> Points() const;

    // The same action, give or take a small drift of the points (a pulsing or settling thing); a tap
    // on the same followed thing is the same however far it has gone.
    bool SameAs(const HintAction& other) const;
};

} // namespace QFX::Tutorial
