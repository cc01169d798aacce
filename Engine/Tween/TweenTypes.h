#pragma once
// Small vocabulary shared by the tween handle and the manager.

#include "Engine/Core/Math.h"
#include "Engine/Tween/InlineFunction.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Engine::Tween {

enum class LoopType {
    Restart,     // jump back to the start value and run again
    Yoyo,        // run back and forth (ping-pong)
    Incremental, // each loop continues from where the previous one ended
};

// How a rotation tween gets from its current rotation to the given Euler angles.
enum class RotateMode {
    Fast,          // shortest way, never more than 180 degrees about any axis
    FastBeyond360, // the full difference of the Euler angles, so -720 spins twice
    WorldAxisAdd,  // adds the angles about the world axes to the current rotation
    LocalAxisAdd,  // adds the angles about the object's own axes
};

using Callback = InlineFunction<void()>;
using WaypointCallback = InlineFunction<void(int)>;

namespace Detail {

// A property accessor, type-erased: the setter receives a pointer to the value's type, the getter
// writes one. Which type is fixed by the tween's ValueKind. The setter keeps up to three captured
// pointers inline, which keeps the fast path's record small.
using ValueSetter = InlineFunction<void(const void*), 24>;
using ValueGetter = InlineFunction<void(void*)>;

enum class ValueKind : std::uint8_t {
    None, // delayed calls, sequence callbacks
    Float,
    Vector2,
    Vector3,
    Color,
    Quaternion, // slerp between two rotations
    Rotation,   // Quaternion accessor, Euler end value, RotateMode
    Jump,       // Vector3 accessor
    Path,       // Vector3 accessor
    Shake,      // Vector3 accessor
    Text,       // std::string getter, std::string_view setter
    Sequence,
};

inline void ToFloats(float v, float* out) {
    out[0] = v;
}
inline void ToFloats(Vector2 v, float* out) {
    out[0] = v.x, out[1] = v.y;
}
inline void ToFloats(Vector3 v, float* out) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
inline void ToFloats(Color v, float* out) {
    out[0] = v.r, out[1] = v.g, out[2] = v.b, out[3] = v.a;
}
inline void ToFloats(Quaternion v, float* out) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
}

template <class T> struct KindOf;
template <> struct KindOf<float> { static constexpr ValueKind value = ValueKind::Float; };
template <> struct KindOf<Vector2> { static constexpr ValueKind value = ValueKind::Vector2; };
template <> struct KindOf<Vector3> { static constexpr ValueKind value = ValueKind::Vector3; };
template <> struct KindOf<Color> { static constexpr ValueKind value = ValueKind::Color; };
template <> struct KindOf<Quaternion> { static constexpr ValueKind value = ValueKind::Quaternion; };

template <class T, class G> ValueGetter MakeGetter(G&& getter) {
    return [g = std::forward<G>(getter)](void* out) mutable { *static_cast<T*>(out) = static_cast<T>(g()); };
}

template <class T, class S> ValueSetter MakeSetter(S&& setter) {
    return [s = std::forward<S>(setter)](const void* value) mutable { s(*static_cast<const T*>(value)); };
}

// What a creation function asks for; turned into a Slot by Manager::Create.
struct CreateRequest {
    ValueKind kind = ValueKind::None;
    float end[4] = {0, 0, 0, 0};
    float start[4] = {0, 0, 0, 0};
    bool fixedStart = false; // no getter: start is given
    float duration = 0;
    RotateMode rotateMode = RotateMode::Fast;
    float jumpPower = 0;
    int numJumps = 1;
    int vibrato = 10;
    float randomness = 90;
    bool snapping = false;
    bool fadeOut = true;
    const Vector3* points = nullptr;
    std::size_t pointCount = 0;
    std::string_view text;
};

} // namespace Detail
} // namespace Engine::Tween
