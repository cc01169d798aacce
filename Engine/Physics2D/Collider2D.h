/*
 * Defines a shared overlap test and the shapes that implement it, each described in its object's
 * local space and shifted by a common offset.
 */
#pragma once
// 2D shapes that world objects use to take pointer input and to test overlaps.

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

#include <vector>

namespace Engine {

class Collider2D : public Component {
public:
    Vector2 offset;
    bool isTrigger = false;
    virtual bool OverlapPoint(Vector2 worldPoint) const = 0;
    std::string_view TypeName() const override { return "Collider2D"; }

protected:
    Vector2 ToLocal(Vector2 worldPoint) const;
};

class BoxCollider2D : public Collider2D {
public:
    // Full width and height, centred on offset; half of each reaches either way.
    Vector2 size{1, 1};
    bool OverlapPoint(Vector2 worldPoint) const override;
    std::string_view TypeName() const override { return "BoxCollider2D"; }
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    bool OverlapPoint(Vector2 worldPoint) const override;
    std::string_view TypeName() const override { return "CircleCollider2D"; }
};

class PolygonCollider2D : public Collider2D {
public:
    // Corners in order, relative to offset; the last joins back to the first, and an odd number of
    // edge crossings means inside.
    std::vector<Vector2> points;
    bool OverlapPoint(Vector2 worldPoint) const override;
    std::string_view TypeName() const override { return "PolygonCollider2D"; }
};

} // namespace Engine
