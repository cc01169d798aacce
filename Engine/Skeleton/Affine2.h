#pragma once
// A 2D affine transform (2x3): what a bone or an attachment contributes to the skeleton's pose.
// Column form: x' = a*x + c*y + tx, y' = b*x + d*y + ty.

#include "Engine/Core/Math.h"

namespace Engine::Skeleton {

struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Translate, then rotate (degrees, counter-clockwise), then scale: the local transform of a bone.
    static Affine2 TRS(float x, float y, float rotationDeg, float scaleX, float scaleY) {
        float r = rotationDeg * Deg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
    }

    // (this * o) applies o first, then this: parent.world * child.local.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Vector2 Translation() const { return {tx, ty}; }
    // Direction of the local x axis, in degrees.
    float RotationDegrees() const { return std::atan2(b, a) * Rad2Deg; }

    // The same transform as the engine's 4x4 matrix (z untouched), for the renderer.
    Matrix4 ToMatrix4() const {
        Matrix4 m;
        m.m[0][0] = a, m.m[0][1] = b;
        m.m[1][0] = c, m.m[1][1] = d;
        m.m[3][0] = tx, m.m[3][1] = ty;
        return m;
    }
    static Affine2 FromMatrix4(const Matrix4& m) {
        return {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[3][0], m.m[3][1]};
    }
};

} // namespace Engine::Skeleton
