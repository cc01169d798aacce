/*
 * Registers the line component, names its designer fields and gives bounds-checked access to its
 * points.
 */
#include "Engine/Render/LineRenderer.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"

ENGINE_COMPONENT(Engine::LineRenderer, "LineRenderer");

namespace Engine {

void LineRenderer::Describe(Fields<LineRenderer>& f) {
    f.Field("positions", &LineRenderer::positions);
    f.Field("width", &LineRenderer::width);
    f.Field("color", &LineRenderer::color);
    f.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    f.Field("sortingOrder", &LineRenderer::sortingOrder);
}

// Writing does not grow the list: SetPositionCount or SetPositions must have made room first, and
// a bad index is logged and leaves the points as they were.
void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " is outside the " +
                   std::to_string(PositionCount()) + " positions");
        return;
    }
    positions[static_cast<std::size_t>(index)] = p;
}

// A bad index quietly gives a default vector, without the log entry SetPosition makes.
Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount())
        return {};
    return positions[static_cast<std::size_t>(index)];
}

} // namespace Engine
