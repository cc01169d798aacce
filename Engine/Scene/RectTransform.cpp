/*
 * Works out UI rectangles on demand from the anchors, pivot, size delta and the parent's
 * rectangle. Nothing derived is stored here, so a change higher up shows in the next call. The
 * setters work backwards, solving for the stored offset that gives the wanted position or size.
 */
#include "Engine/Scene/RectTransform.h"

#include "Engine/Scene/GameObject.h"

namespace Engine {

Rect RectTransform::ParentRect() const {
    Transform* p = Parent();
    // GetRect and this method call each other up the tree until a parent is missing or has no
    // rectangle.
    if (p && p->isRect)
        return static_cast<RectTransform*>(p)->GetRect();
    return {};
}

Vector2 RectTransform::ParentSize() const {
    return ParentRect().Size();
}

Rect RectTransform::GetRect() const {
    Vector2 parentSize = ParentSize();
    // With a parent 800 wide, anchors at 0.25 and 0.75 and a size delta of 20, the width is 400 +
    // 20 = 420. Equal anchors leave the size delta alone as the size.
    Vector2 size{parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                 parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector3 RectTransform::ComputeLocalPosition() const {
    Rect parent = ParentRect();
    // The anchor reference point: the point between the anchors that the pivot's share picks.
    Vector2 ref{parent.x + parent.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
                parent.y + parent.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
    return {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, depth};
}

void RectTransform::SetFromLocalPosition(Vector3 p) {
    Vector3 now = ComputeLocalPosition();
    // Only the difference is added: moving from x 10 to x 25 raises the anchored x by 15 and
    // leaves the anchors alone.
    anchoredPosition += Vector2{p.x - now.x, p.y - now.y};
    depth = p.z;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // The reverse of GetRect: for a width of 300 where the anchors span 400, the size delta
    // becomes -100.
    Vector2 parentSize = ParentSize();
    if (axis == 0)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Rect r = GetRect();
    Matrix4 m = LocalToWorld();
    corners[0] = m.MultiplyPoint({r.x, r.y, 0});
    corners[1] = m.MultiplyPoint({r.x, r.y + r.height, 0});
    corners[2] = m.MultiplyPoint({r.x + r.width, r.y + r.height, 0});
    corners[3] = m.MultiplyPoint({r.x + r.width, r.y, 0});
}

Rect RectTransform::WorldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    // Starting from a real corner, not zero, keeps the bounds right when the rectangle lies away
    // from the origin. A rotated rectangle gets its enclosing upright box.
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, c[i].x), maxX = std::max(maxX, c[i].x);
        minY = std::min(minY, c[i].y), maxY = std::max(maxY, c[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace Engine
