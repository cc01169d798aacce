#pragma once
// Orthographic camera looking down +z. Its size is half the view height in world units; the design
// view is 10 units high (size 5). Screen points are pixels with the origin at the bottom-left.

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

namespace Engine {

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor{0.55f, 0.8f, 0.95f, 1};

    // The camera tagged "MainCamera", else the first active camera; null when there is none.
    static Camera* Main();

    Vector2 ScreenSize() const;
    float UnitsPerPixel() const;
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    Vector2 WorldToScreenPoint(Vector3 world) const;
    // The world rectangle the camera shows.
    Rect ViewRect() const;

    std::string_view TypeName() const override { return "Camera"; }
};

} // namespace Engine
