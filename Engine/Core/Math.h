/*
 * Small value types passed by value, with the arithmetic the layers build on. Angles enter as
 * degrees, become quaternions through Euler or AngleAxis, and rotate vectors by operator*;
 * Matrix4::TRS then bakes translation, rotation and scale into one matrix that maps points and can
 * be inverted. Products of quaternions and of matrices both apply the right operand first.
 * Degenerate input such as a zero-length vector or a singular matrix gets a fixed fallback value,
 * not a NaN or an error, so callers that care must check for it.
 */
#pragma once
// Value types shared by every layer: vectors, rotations, colours, rectangles and affine matrices.
// World units, y up; rotations are Euler degrees with z about the screen axis.

#include <algorithm>
#include <cmath>

namespace Engine {

constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// eps is an absolute tolerance, not scaled to the operands. Near 1000 neighbouring floats lie
// about 6e-5 apart, so the default there accepts only equal values; pass a larger eps for large
// numbers.
inline bool Approximately(float a, float b, float eps = 1e-5f) {
    return std::fabs(a - b) <= eps;
}

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    float SqrLength() const { return x * x + y * y; }
    // Lengths up to 1e-6 give the zero vector, which avoids dividing by zero; the result is
    // therefore either unit length or exactly zero.
    Vector2 Normalized() const {
        float l = Length();
        return l > 1e-6f ? *this / l : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // t is clamped, so the result stays between a and b: t = 1.5 gives b.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Clamp01(t); }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed wherever a Vector3 is expected, landing at z = 0. The
    // way back is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr explicit operator Vector2() const { return {x, y}; }
    constexpr Vector2 XY() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrLength() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const {
        float l = Length();
        return l > 1e-6f ? *this / l : Vector3{};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Returns the target itself once it is within maxDelta, so repeated calls arrive exactly and
    // never overshoot: from 0 to 10 in steps of 3 gives 3, 6, 9, 10. The 1e-6 test keeps the
    // division away from a zero length when maxDelta is negative.
    static Vector3 MoveTowards(Vector3 from, Vector3 to, float maxDelta) {
        Vector3 d = to - from;
        float l = d.Length();
        return (l <= maxDelta || l < 1e-6f) ? to : from + d / l * maxDelta;
    }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr bool operator==(const Quaternion&) const = default;
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    // Rotation order z, then x, then y (applied to a vector: first z, then x, then y).
    static Quaternion Euler(Vector3 deg) {
        // A unit quaternion stores the sine and cosine of half the angle, hence the 0.5. Euler (0,
        // 0, 90) gives z = w = 0.7071, which turns (1, 0, 0) into (0, 1, 0).
        Vector3 r = deg * (Deg2Rad * 0.5f);
        float cx = std::cos(r.x), sx = std::sin(r.x);
        float cy = std::cos(r.y), sy = std::sin(r.y);
        float cz = std::cos(r.z), sz = std::sin(r.z);
        Quaternion qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
        return qy * qx * qz;
    }
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
    // The axis may have any nonzero length, since it is normalised here.
    static Quaternion AngleAxis(float deg, Vector3 axis) {
        Vector3 a = axis.Normalized();
        float h = deg * Deg2Rad * 0.5f, s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }

    // Euler degrees in 0..360, the inverse of Euler() for the z-x-y order.
    Vector3 EulerAngles() const {
        // Sine of the x angle, read from the rotation matrix this quaternion stands for. It
        // assumes unit length.
        float sinX = 2.0f * (w * x - y * z);
        Vector3 e;
        // Within about 0.8 degrees of x = ±90 the y and z turns share one axis and only their
        // combination can be recovered. The whole turn is given to y and z is set to 0: Euler (90,
        // 30, 10) reads back as (90, 20, 0), the same rotation in other numbers. It also keeps
        // asin away from arguments that rounding pushed past 1.
        if (std::fabs(sinX) >= 0.9999f) {
            e.x = std::copysign(90.0f, sinX);
            e.y = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * Rad2Deg;
            e.z = 0;
        } else {
            e.x = std::asin(sinX) * Rad2Deg;
            e.y = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * Rad2Deg;
            e.z = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * Rad2Deg;
        }
        // fmod keeps the sign, so -90 becomes 270. Values just below 360 snap to 0, so that
        // rounding noise such as -0.0001 does not read as 359.9999.
        auto wrap = [](float a) {
            a = std::fmod(a, 360.0f);
            if (a < 0)
                a += 360.0f;
            if (a >= 359.9995f)
                a = 0;
            return a;
        };
        return {wrap(e.x), wrap(e.y), wrap(e.z)};
    }

    // Hamilton product: (a * b) * v turns v by b first, then by a. Swapping the operands changes
    // the result in general.
    constexpr Quaternion operator*(Quaternion b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // Expanded form of q * v * inverse(q), using two cross products in place of two quaternion
    // products. It holds for unit quaternions only; another length would distort the vector.
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // The conjugate, which equals the inverse only at unit length. Normalize first if the value
    // may have drifted.
    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-9f ? Quaternion{x / l, y / l, z / l, w / l} : Identity();
    }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        float d = Dot(a, b);
        // q and -q are the same rotation, so b is negated when the dot product is negative; the
        // blend then takes the shorter way round.
        if (d < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        // For nearly equal rotations sin(th) approaches 0 and the weights below would divide by
        // it. A straight blend, normalised again, is close enough at such small angles.
        if (d > 0.9995f)
            return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                              a.w + (b.w - a.w) * t}
                .Normalized();
        // th is half the angle between the rotations. From identity to 90 degrees about z, th is
        // 45 degrees; at t = 0.5 both weights are 0.3827 / 0.7071 = 0.5412, giving z = 0.3827 and
        // w = 0.9239, a turn of 45 degrees. t is not clamped.
        float th = std::acos(d), s = std::sin(th);
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
};

struct Color {
    // A default colour is opaque white, the neutral value for operator*.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static Color Lerp(Color x, Color y, float t) {
        t = Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0; // x, y: the minimum corner
    constexpr bool operator==(const Rect&) const = default;
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    // All four edges count as inside, so a point on the border shared by two adjacent rectangles
    // is in both. A negative width or height contains nothing.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    // Rectangles that merely touch along an edge or at a corner count as overlapping.
    constexpr bool Overlaps(const Rect& o) const {
        return o.x <= x + width && o.x + o.width >= x && o.y <= y + height && o.y + o.height >= y;
    }
    // Whether the straight segment from a to b touches the rectangle (its edge included).
    constexpr bool CrossedBy(Vector2 a, Vector2 b) const {
        // The segment's parameter range clipped against each slab of the rectangle.
        float t0 = 0, t1 = 1;
        const float d[2] = {b.x - a.x, b.y - a.y}, p[2] = {a.x, a.y};
        const float lo[2] = {x, y}, hi[2] = {x + width, y + height};
        for (int axis = 0; axis < 2; ++axis) {
            // Parallel to this slab, so dividing by d is impossible: either the segment lies
            // outside it for its full length, or the axis sets no limit. With a equal to b both
            // axes come here and the test is that of a point.
            if (d[axis] == 0) {
                if (p[axis] < lo[axis] || p[axis] > hi[axis])
                    return false;
                continue;
            }
            float enter = (lo[axis] - p[axis]) / d[axis], exit = (hi[axis] - p[axis]) / d[axis];
            // A segment running towards smaller coordinates meets the high side first, so the two
            // are put in order.
            if (enter > exit) {
                const float swap = enter;
                enter = exit, exit = swap;
            }
            t0 = enter > t0 ? enter : t0;
            t1 = exit < t1 ? exit : t1;
            // Equality passes, which is what makes touching count. For the rectangle 0..10 and the
            // segment (-5, 5) to (5, 15), x allows 0.5..1 and y allows 0..0.5; they meet at t =
            // 0.5, the corner (0, 10).
            if (t0 > t1)
                return false;
        }
        return true;
    }
};

// Column-major affine 4x4 matrix; m[col][row].
struct Matrix4 {
    // Starts as identity; Inverse relies on this for the bottom row it does not write and for its
    // fallback.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s) {
        Matrix4 o;
        // Each column is where a scaled unit axis ends up after rotation, so a point is scaled
        // first, then rotated, then moved.
        Vector3 cx = r * Vector3{s.x, 0, 0}, cy = r * Vector3{0, s.y, 0}, cz = r * Vector3{0, 0, s.z};
        o.m[0][0] = cx.x, o.m[0][1] = cx.y, o.m[0][2] = cx.z, o.m[0][3] = 0;
        o.m[1][0] = cy.x, o.m[1][1] = cy.y, o.m[1][2] = cy.z, o.m[1][3] = 0;
        o.m[2][0] = cz.x, o.m[2][1] = cz.y, o.m[2][2] = cz.z, o.m[2][3] = 0;
        o.m[3][0] = t.x, o.m[3][1] = t.y, o.m[3][2] = t.z, o.m[3][3] = 1;
        return o;
    }
    // (a * b) maps a point by b first, then by a, so a parent's matrix goes on the left of its
    // child's.
    Matrix4 operator*(const Matrix4& b) const {
        Matrix4 o;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float v = 0;
                for (int k = 0; k < 4; ++k)
                    v += m[k][r] * b.m[c][k];
                o.m[c][r] = v;
            }
        return o;
    }
    // Takes the point's fourth coordinate as 1 and never reads the bottom row, so there is no
    // perspective divide.
    Vector3 MultiplyPoint(Vector3 p) const {
        return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
                m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
                m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
    }
    // For directions and offsets: the translation column is left out, while rotation and scale
    // still apply.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
    // General affine inverse (upper 3x3 inverted, translation carried).
    Matrix4 Inverse() const;
};

// The letters a to i name the upper 3x3 row by row, while m is indexed by column first; keep the
// two orders apart when editing.
inline Matrix4 Matrix4::Inverse() const {
    const float a = m[0][0], b = m[1][0], c = m[2][0];
    const float d = m[0][1], e = m[1][1], f = m[2][1];
    const float g = m[0][2], h = m[1][2], i = m[2][2];
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    Matrix4 o;
    // A matrix that flattens space, such as one with a zero scale on some axis, has no inverse and
    // yields identity. The bound applies to the product of the scales, so a uniform scale of
    // 0.00005 falls under it too.
    if (std::fabs(det) < 1e-12f)
        return o;
    float inv = 1.0f / det;
    float r00 = (e * i - f * h) * inv, r01 = (c * h - b * i) * inv, r02 = (b * f - c * e) * inv;
    float r10 = (f * g - d * i) * inv, r11 = (a * i - c * g) * inv, r12 = (c * d - a * f) * inv;
    float r20 = (d * h - e * g) * inv, r21 = (b * g - a * h) * inv, r22 = (a * e - b * d) * inv;
    o.m[0][0] = r00, o.m[1][0] = r01, o.m[2][0] = r02;
    o.m[0][1] = r10, o.m[1][1] = r11, o.m[2][1] = r12;
    o.m[0][2] = r20, o.m[1][2] = r21, o.m[2][2] = r22;
    Vector3 t{m[3][0], m[3][1], m[3][2]};
    // Undoing p' = R * p + t gives R⁻¹ * p' - R⁻¹ * t, so the translation must pass through the
    // inverted 3x3. With scale 2 and x offset 10 the inverse has scale 0.5 and offset -5: 1 maps
    // to 12, and 12 back to 1.
    o.m[3][0] = -(r00 * t.x + r01 * t.y + r02 * t.z);
    o.m[3][1] = -(r10 * t.x + r11 * t.y + r12 * t.z);
    o.m[3][2] = -(r20 * t.x + r21 * t.y + r22 * t.z);
    return o;
}

} // namespace Engine
