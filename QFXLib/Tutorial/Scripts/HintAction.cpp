/*
 * Builds the gestures that the idle hint plays and compares them. The factories fill in the kind
 * and the path, and the chained calls then add stops, images or limits to the same object.
 * IdleHint reads the path through Points() when it draws, and uses SameAs() to decide whether a
 * hint on show must be restarted.
 */
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Image.h"

#include <algorithm>
#include <cmath>

namespace QFX::Tutorial {

namespace {
constexpr float SameWithin = 0.25f; // world units a point may drift and still be the same hint
constexpr float WipeInset = 0.15f;  // share of the surface left at each edge: strokes stay on it
} // namespace

HintAction HintAction::Tap(Engine::Vector3 at) {
    HintAction a;
    a.kind = Kind::Tap;
    a.path = {at};
    return a;
}

HintAction HintAction::TapOn(Engine::Transform* thing, Engine::Vector3 offset) {
    HintAction a;
    a.kind = Kind::Tap;
    // With something to follow, the path holds an offset, not a world point; Points() adds the
    // middle back.
    a.path = {offset};
    a.follow = thing;
    return a;
}

HintAction HintAction::TapOn(const Engine::UI::Image* image,
                             const std::function<bool(Engine::Vector3)>& uncovered) {
    const Engine::RectTransform* rect = image ? image->GetRectTransform() : nullptr;
    // Without an image the path still gets one point, the world origin, so it is never empty.
    if (!rect)
        return Tap({});
    Engine::Vector3 c[4];
    rect->GetWorldCorners(c);
    // Maps u and v from 0 to 1 onto the rectangle through its corners, so rotation and scale are
    // taken in.
    const auto at = [&c](float u, float v) { return c[0] + (c[3] - c[0]) * u + (c[1] - c[0]) * v; };
    // Rings of samples outward from the middle: the first point that takes the tap is nearest it.
    constexpr int Steps = 16;
    for (int ring = 0; ring <= Steps / 2; ++ring)
        for (int i = -ring; i <= ring; ++i)
            for (int j = -ring; j <= ring; ++j) {
                // Only the ring's border is tested, as earlier rings covered the inside. Ring 1
                // tries 8 points, 1/16 of the size from the middle; ring 8 lies on the edges.
                if (std::max(std::abs(i), std::abs(j)) != ring)
                    continue;
                const Engine::Vector3 p =
                    at(0.5f + static_cast<float>(i) / Steps, 0.5f + static_cast<float>(j) / Steps);
                if (image->HitTest(p) && (!uncovered || uncovered(p)))
                    return Tap(p);
            }
    return Tap(at(0.5f, 0.5f));
}

std::vector<Engine::Vector3> HintAction::Points() const {
    if (!follow)
        return path;
    // From the middle of the thing as it is drawn now (it may be growing or shrinking as it goes).
    Engine::Vector3 middle = follow->Position();
    if (const auto* rect = dynamic_cast<const Engine::RectTransform*>(follow.Get())) {
        const Engine::Vector2 c = rect->WorldRect().Center();
        middle = {c.x, c.y, middle.z};
    }
    std::vector<Engine::Vector3> at = path;
    for (Engine::Vector3& p : at)
        p = p + middle;
    return at;
}

HintAction HintAction::Drag(Engine::Vector3 from, Engine::Vector3 to) {
    HintAction a;
    a.kind = Kind::Drag;
    a.path = {from, to};
    return a;
}

HintAction& HintAction::Then(Engine::Vector3 to) {
    path.push_back(to);
    return *this;
}

HintAction& HintAction::Carrying(Engine::UI::Image* image, Engine::Transform* landsOn) {
    thing = image;
    // The tool is set as well, so Moving() must come after this call to name a different one.
    tool = image;
    spot = landsOn;
    return *this;
}

HintAction& HintAction::Moving(Engine::UI::Image* image) {
    tool = image;
    return *this;
}

HintAction HintAction::Wipe(Engine::Vector3 grip, Engine::Rect area, Engine::Vector2 reach, int rows) {
    HintAction a;
    a.kind = Kind::Wipe;
    a.path = {grip};
    // At least one row, so the path always has a stroke after the grip.
    rows = std::max(rows, 1);
    // The finger goes where the surface point minus reach lies: with x 0, width 10 and reach -1,
    // left is 2.5 and right 9.5.
    const float left = area.x + area.width * WipeInset - reach.x;
    const float right = area.x + area.width * (1 - WipeInset) - reach.x;
    const float top = area.y + area.height * (1 - WipeInset) - reach.y;
    const float bottom = area.y + area.height * WipeInset - reach.y;
    for (int r = 0; r < rows; ++r) {
        // A single row runs through the middle, which also avoids dividing by zero. Three rows
        // from top 8 to bottom 2 lie at 8, 5 and 2.
        const float y =
            rows == 1 ? (top + bottom) / 2 : top + (bottom - top) * static_cast<float>(r) / (rows - 1);
        const bool leftToRight = r % 2 == 0;
        a.path.push_back({leftToRight ? left : right, y, grip.z});
        a.path.push_back({leftToRight ? right : left, y, grip.z});
    }
    return a;
}

HintAction& HintAction::Within(const Engine::Transform* left, const Engine::Transform* right,
                               const Engine::Transform* up, const Engine::Transform* down) {
    // Starts at 1 because point 0 is the grip, which must stay on the tool.
    for (std::size_t i = 1; i < path.size(); ++i) {
        Engine::Vector3& p = path[i];
        if (left)
            p.x = std::max(p.x, left->Position().x);
        if (right)
            p.x = std::min(p.x, right->Position().x);
        if (down)
            p.y = std::max(p.y, down->Position().y);
        if (up)
            p.y = std::min(p.y, up->Position().y);
    }
    return *this;
}

// Compares the raw path, so followed things are matched by offset. Depth and onPanel are not
// compared.
bool HintAction::SameAs(const HintAction& other) const {
    if (kind != other.kind || path.size() != other.path.size() || thing.Get() != other.thing.Get() ||
        spot.Get() != other.spot.Get() || follow.Get() != other.follow.Get() ||
        tool.Get() != other.tool.Get())
        return false;
    // The sizes were found equal above, so the index is valid in both paths.
    for (std::size_t i = 0; i < path.size(); ++i)
        if (Engine::Vector2::Distance(path[i].XY(), other.path[i].XY()) > SameWithin)
            return false;
    return true;
}

} // namespace QFX::Tutorial
