#pragma once
// Orthographic camera looking down +z. Its size is half the view height in world units; the design
// view is 10 units high (size 5) on a 16:9 screen. A narrower screen shows more height, never less
// width, so the whole 16:9 design area stays in view; a wider one shows more width. Screen points
// are pixels with the origin at the bottom-left.

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

namespace Engine {

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor{0.55f, 0.8f, 0.95f, 1};

    // The camera tagged "MainCamera", else the first active camera; null when there is none.
    static Camera* Main();

    // The shape the design area is laid out for.
    static constexpr float DesignAspect = 16.0f / 9.0f;

    Vector2 ScreenSize() const;
    // Half the height the camera shows: the size, grown on screens narrower than the design area.
    float ViewSize() const;
    float UnitsPerPixel() const;
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    Vector2 WorldToScreenPoint(Vector3 world) const;
    // The world rectangle the camera shows.
    Rect ViewRect() const;

    std::string_view TypeName() const override { return "Camera"; }
};

} // namespace Engine
