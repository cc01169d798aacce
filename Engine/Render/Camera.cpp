/*
 * Converts between screen pixels and world units for an orthographic view centred on the camera's
 * transform. ViewSize settles the visible half-height from the screen's shape, UnitsPerPixel turns
 * it into one scale for both axes, and the point conversions and ViewRect build on these, so they
 * agree with each other.
 */
#include "Engine/Render/Camera.h"

#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"

#include <algorithm>

namespace Engine {

Camera* Camera::Main() {
    if (!Runtime::Exists())
        return nullptr;
    // Two passes, so a tagged camera wins even when an untagged one comes earlier in the list.
    auto cameras = Runtime::Current().Scenes().FindObjectsOfType<Camera>();
    for (Camera* c : cameras)
        if (c->Enabled() && c->GetGameObject()->CompareTag("MainCamera"))
            return c;
    for (Camera* c : cameras)
        if (c->Enabled())
            return c;
    return nullptr;
}

Vector2 Camera::ScreenSize() const {
    Vector2 s = Runtime::Exists() ? Runtime::Current().GetBackend().ScreenSize() : Vector2{1920, 1080};
    // At least one pixel each way keeps the divisions by width and height away from zero.
    return {std::max(1.0f, s.x), std::max(1.0f, s.y)};
}

float Camera::ViewSize() const {
    Vector2 size = ScreenSize();
    // On a 1024x768 screen the aspect is 1.333, so size 5 grows by 1.333 to 6.67; the view is then
    // 13.33 high and still 17.78 wide.
    return orthographicSize * std::max(1.0f, DesignAspect / (size.x / size.y));
}

float Camera::UnitsPerPixel() const {
    return 2 * ViewSize() / ScreenSize().y;
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
    Vector2 size = ScreenSize();
    float upp = UnitsPerPixel();
    Vector3 c = GetTransform()->Position();
    return {c.x + (screen.x - size.x / 2) * upp, c.y + (screen.y - size.y / 2) * upp, c.z};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector2 size = ScreenSize();
    float upp = UnitsPerPixel();
    Vector3 c = GetTransform()->Position();
    return {(world.x - c.x) / upp + size.x / 2, (world.y - c.y) / upp + size.y / 2};
}

Rect Camera::ViewRect() const {
    Vector2 size = ScreenSize();
    float h = 2 * ViewSize(), w = h * size.x / size.y;
    Vector3 c = GetTransform()->Position();
    return {c.x - w / 2, c.y - h / 2, w, h};
}

} // namespace Engine
