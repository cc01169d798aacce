/*
 * Tests whether a world point lies in a box, circle or polygon; box and polygon move the point
 * into the object's local space, while the circle is tested in world space.
 */
#include "Engine/Physics2D/Collider2D.h"

#include "Engine/Scene/Transform.h"

namespace Engine {

Vector2 Collider2D::ToLocal(Vector2 worldPoint) const {
    // The 2D point has no depth, so it takes the object's own z.
    Vector3 local =
        GetTransform()->InverseTransformPoint({worldPoint.x, worldPoint.y, GetTransform()->Position().z});
    return Vector2{local.x, local.y} - offset;
}

bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
    Vector2 p = ToLocal(worldPoint);
    return std::fabs(p.x) <= size.x / 2 && std::fabs(p.y) <= size.y / 2;
}

bool CircleCollider2D::OverlapPoint(Vector2 worldPoint) const {
    // The radius scales with the larger axis of the object's scale, as circles stay round.
    Vector3 s = GetTransform()->LossyScale();
    float scale = std::max(std::fabs(s.x), std::fabs(s.y));
    Vector3 centre = GetTransform()->TransformPoint({offset.x, offset.y, 0});
    return Vector2::Distance(worldPoint, {centre.x, centre.y}) <= radius * scale;
}

bool PolygonCollider2D::OverlapPoint(Vector2 worldPoint) const {
    Vector2 p = ToLocal(worldPoint);
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is tested too; with no points
    // the loop never runs.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vector2 a = points[i], b = points[j];
        // The height test skips level edges, so the division is never by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

} // namespace Engine
