/*
 * Turns a chain of child transforms into a curve that can be read by segment or by share of the
 * total length. The measured lengths link the two: a fraction is walked through them to a segment
 * and a parameter, which the Bezier formula turns into a position. Lookups read the stored
 * lengths, so points moved later need MeasureLengths again.
 */
#include "QFXLib/ActionLib/CustomPath.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"

#include <string>

ENGINE_COMPONENT(QFX::ActionLib::CustomPath, "CustomPath");

namespace QFX::ActionLib {

namespace {
// Chords per segment when measuring: far below a pixel of error for paths of screen size.
constexpr int MeasureSteps = 64;

Engine::Vector3 Handle(const Engine::Transform& point, int child) {
    if (point.ChildCount() > child)
        return point.GetChild(child)->Position();
    return point.Position();
}
} // namespace

void CustomPath::Describe(Engine::Fields<CustomPath>& f) {
    f.Field("pathLengths", &CustomPath::pathLengths);
    f.Field("totalLength", &CustomPath::totalLength);
}

void CustomPath::OnCreate() {
    const auto segments = static_cast<std::size_t>(SegmentCount());
    // Only the count is compared, so lengths stored for points that have since moved are kept. An
    // empty list is measured without a warning.
    if (pathLengths.size() == segments)
        return;
    if (!pathLengths.empty())
        Engine::Log::Warning("[CustomPath] '" + gameObject->Path() +
                             "': " + std::to_string(pathLengths.size()) + " stored lengths for " +
                             std::to_string(segments) + " segments; measuring them again");
    MeasureLengths();
}

int CustomPath::PointCount() const {
    return GetTransform()->ChildCount();
}

int CustomPath::SegmentCount() const {
    return PointCount() > 1 ? PointCount() - 1 : 0;
}

Engine::Transform* CustomPath::Point(int index) const {
    if (index < 0 || index >= PointCount())
        return nullptr;
    return GetTransform()->GetChild(index);
}

Engine::Vector3 CustomPath::GetPos(const Engine::Transform& startPoint, const Engine::Transform& endPoint,
                                   float delta) {
    // The four weights below sum to 1: at delta 0.5 they are 0.125, 0.375, 0.375 and 0.125, and at
    // 0 or 1 just an end point counts.
    const float t = delta, u = 1 - t;
    const Engine::Vector3 p0 = startPoint.Position();
    const Engine::Vector3 p1 = Handle(startPoint, 1);
    const Engine::Vector3 p2 = Handle(endPoint, 0);
    const Engine::Vector3 p3 = endPoint.Position();
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

Engine::Vector3 CustomPath::GetPos(int pathOrder, float delta) const {
    if (SegmentCount() == 0) {
        // Nothing to run along: the only point, or the path's own place.
        Engine::Transform* only = Point(0);
        return only ? only->Position() : GetTransform()->Position();
    }
    if (pathOrder < 0 || pathOrder >= SegmentCount()) {
        Engine::Log::Error("[CustomPath] '" + gameObject->Path() + "': no segment " +
                           std::to_string(pathOrder) + " (it has " + std::to_string(SegmentCount()) + ")");
        return Point(pathOrder < 0 ? 0 : PointCount() - 1)->Position();
    }
    return GetPos(*Point(pathOrder), *Point(pathOrder + 1), delta);
}

std::pair<int, float> CustomPath::GetInforPath(float t) const {
    // Takes the smaller count so a list out of step with the children never sends an index past
    // either one.
    const int segments = std::min(SegmentCount(), static_cast<int>(pathLengths.size()));
    if (segments == 0)
        return {-1, 1.0f};
    float remaining = totalLength * t;
    for (int i = 0; i < segments; ++i) {
        const float length = pathLengths[static_cast<std::size_t>(i)];
        // Strictly greater, so a fraction exactly on a boundary stays at the end of the earlier
        // segment. With lengths 10 and 30, 0.25 gives segment 0 at 1, while 0.5 leaves 10 after
        // the first and gives segment 1 at 10/30.
        if (remaining > length) {
            remaining -= length;
            continue;
        }
        // A segment of zero length would divide by zero, so it counts as finished.
        return {i, length > 0 ? remaining / length : 1.0f};
    }
    // Reached for a fraction above 1, or when rounding leaves a little over.
    return {segments - 1, 1.0f};
}

Engine::Vector3 CustomPath::GetPos(float totalDelta) const {
    const auto [segment, delta] = GetInforPath(totalDelta);
    return GetPos(segment, delta);
}

std::vector<Engine::Vector3> CustomPath::Sample(int count) const {
    std::vector<Engine::Vector3> points;
    // Three points take 0, 0.5 and 1; a single one takes the start, which avoids dividing by zero.
    for (int i = 0; i < count; ++i)
        points.push_back(GetPos(count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f));
    return points;
}

void CustomPath::MeasureLengths() {
    pathLengths.clear();
    totalLength = 0;
    for (int i = 0; i < SegmentCount(); ++i) {
        float length = 0;
        Engine::Vector3 previous = GetPos(i, 0.0f);
        for (int s = 1; s <= MeasureSteps; ++s) {
            const Engine::Vector3 next = GetPos(i, static_cast<float>(s) / MeasureSteps);
            length += Engine::Vector3::Distance(previous, next);
            previous = next;
        }
        pathLengths.push_back(length);
        totalLength += length;
    }
}

} // namespace QFX::ActionLib
