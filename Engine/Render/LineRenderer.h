#pragma once
// A polyline of a fixed width and colour through `positions`, in world units or in the object's own
// space.

#include "Engine/Core/Math.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

#include <vector>

namespace Engine {

class LineRenderer : public Component {
public:
    std::vector<Vector3> positions;
    float width = 0.1f;
    Color color = Color::White();
    bool useWorldSpace = true;
    int sortingOrder = 0;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count) { positions.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }

    static void Describe(Fields<LineRenderer>& f);
    std::string_view TypeName() const override { return "LineRenderer"; }
};

} // namespace Engine
