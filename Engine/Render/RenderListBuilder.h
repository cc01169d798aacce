#pragma once
// Walks the loaded scenes into a DrawList. World renderers (sprites, lines, particles and
// self-drawing components, see CustomDrawable.h, outside any canvas) and canvases are ordered by
// sorting order, then by tree order, with a world renderer before a canvas of the same order; inside
// a canvas its graphics follow the tree's sibling order. Canvas groups multiply the alpha of
// everything under them, and rectangle masks clip their children.

#include "Engine/Render/DrawList.h"
#include "Engine/UI/Image.h"

#include <string_view>

namespace Engine {

class SceneManager;

class RenderListBuilder {
public:
    // Builds the frame as the main camera sees it (a default view and black when there is none).
    static void Build(SceneManager& scenes, DrawList& out);

    // Geometry of one image in a local rectangle (exposed for tests): appends triangles in local
    // units with uvs, before the caller moves them into the world.
    static void ImageGeometry(const UI::Image& image, const Rect& rect, Color color,
                              std::vector<DrawVertex>& out);
    // Same, returning the local size at which the whole sprite image is drawn.
    static Vector2 ImageGeometryInto(const UI::Image& image, const Rect& rect, Color color,
                                     std::vector<DrawVertex>& out);
    // Splits rich text into coloured spans; unknown tags stay as text.
    static void ParseRichText(std::string_view text, Color base, bool richText, std::vector<TextSpan>& out);
    // Triangles of a polyline of `width` (mitred joins).
    static void LineGeometry(const std::vector<Vector2>& points, float width, Color color,
                             std::vector<DrawVertex>& out);
};

} // namespace Engine
