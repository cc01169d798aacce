#pragma once
// What one frame draws, as plain data: the camera's view and triangles (or text) in world units,
// back to front. The render-list builder makes it from the scenes; the drawing backend executes it,
// so the order, clipping and geometry can be tested without a display.

#include "Engine/Core/Math.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

struct DrawVertex {
    Vector2 position; // world units
    Vector2 uv;       // 0..1 over the whole image, v up
    Color color;
};

// A piece of rich text in one colour.
struct TextSpan {
    std::string text;
    Color color;
};

struct TextDraw {
    std::string fontPath;
    std::string fontName;
    float fontSize = 36; // local units
    UI::TextAnchor alignment = UI::TextAnchor::UpperLeft;
    bool wrap = true;
    Rect rect;            // local units
    Matrix4 localToWorld; // places the local rectangle in the world
    std::vector<TextSpan> spans;
};

struct DrawCommand {
    enum class Kind { Triangles, Text };
    Kind kind = Kind::Triangles;
    // The image the triangles sample; neither means a plain colour.
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Texture> texture;
    // World size at which the whole sprite image is drawn: SVG sprites are rasterised at that size.
    Vector2 imageWorldSize;
    std::vector<DrawVertex> vertices; // three per triangle
    TextDraw text;
    bool clipped = false;
    Rect clip; // world rectangle
    const GameObject* source = nullptr;
};

struct DrawList {
    // The runtime's frame the list was built in: a drawer tells frames drawn one after another
    // from a picture drawn on its own.
    std::uint64_t frame = 0;
    bool hasCamera = false;
    Rect view{-8.888889f, -5, 17.777778f, 10}; // world rectangle shown
    Color background = Color::Black();
    std::vector<DrawCommand> commands;
};

} // namespace Engine
