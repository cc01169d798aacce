#pragma once
// A path of cubic Bezier segments. Its points are the children of this object, in order; each point
// has two children of its own, child 0 its incoming handle and child 1 its outgoing handle. Segment i
// runs from point i to point i + 1. The segments' lengths are stored with the path; a path stored
// without them measures them once when it is created.

#include "Engine/Core/Math.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

#include <utility>
#include <vector>

namespace Engine {
class Transform;
}

namespace QFX::ActionLib {

class CustomPath : public Engine::Component {
public:
    std::vector<float> pathLengths; // one per segment
    float totalLength = 0;

    const std::vector<float>& PathLengths() const { return pathLengths; }
    float TotalLength() const { return totalLength; }

    int PointCount() const;
    int SegmentCount() const;
    Engine::Transform* Point(int index) const;

    // The point at a fraction (0..1) of the path's total length.
    Engine::Vector3 GetPos(float totalDelta) const;
    // (segment, parameter within it) for a fraction of the total length: (last, 1) past the end,
    // (-1, 1) for a path without segments.
    std::pair<int, float> GetInforPath(float t) const;
    // The point at parameter `delta` of segment `pathOrder`.
    Engine::Vector3 GetPos(int pathOrder, float delta) const;
    // The cubic Bezier point between two path points, through the start's outgoing handle and the
    // end's incoming handle. A point without handles is its own handle.
    static Engine::Vector3 GetPos(const Engine::Transform& startPoint, const Engine::Transform& endPoint,
                                  float delta);

    // `count` points spread evenly over the path's length, both ends included (to draw it).
    std::vector<Engine::Vector3> Sample(int count) const;

    // Measures every segment's length along the curve (what the stored lengths hold) and stores it.
    void MeasureLengths();

    static void Describe(Engine::Fields<CustomPath>& f);
    std::string_view TypeName() const override { return "CustomPath"; }

protected:
    void OnCreate() override;
};

} // namespace QFX::ActionLib
