#pragma once
// Transform of UI objects: a rectangle placed by anchors in its parent's rectangle. The anchored
// position is the source of truth, so a child keeps its place relative to its anchors when the
// parent's rectangle changes (a canvas on a screen of another shape).

#include "Engine/Scene/Transform.h"

namespace Engine {

class RectTransform : public Transform {
public:
    RectTransform() { isRect = true; }

    Vector2 AnchorMin() const { return anchorMin; }
    void SetAnchorMin(Vector2 v) { anchorMin = v; }
    Vector2 AnchorMax() const { return anchorMax; }
    void SetAnchorMax(Vector2 v) { anchorMax = v; }
    Vector2 Pivot() const { return pivot; }
    void SetPivot(Vector2 v) { pivot = v; }
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 v) { sizeDelta = v; }
    Vector2 AnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition = v; }
    Vector3 AnchoredPosition3D() const { return {anchoredPosition.x, anchoredPosition.y, depth}; }
    void SetAnchoredPosition3D(Vector3 v) {
        anchoredPosition = {v.x, v.y};
        depth = v.z;
    }

    // The rectangle in this object's local space (the pivot is the origin).
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    // Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // World-space corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    Rect WorldRect() const;

    // The local position the anchors and anchored position give inside the parent.
    Vector3 ComputeLocalPosition() const;
    void SetFromLocalPosition(Vector3 p);

    std::string_view TypeName() const override { return "RectTransform"; }

private:
    Vector2 ParentSize() const;
    Rect ParentRect() const;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;
    float depth = 0;
};

} // namespace Engine
