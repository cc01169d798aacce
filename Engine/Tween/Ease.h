#pragma once
// Easing curves: map a tween's normalised time (0..1) to its progress (0 at the start value, 1 at the
// end value; some curves overshoot or, like Flash with an even count, end elsewhere on purpose).

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine::Tween {

enum class Ease : std::uint8_t {
    Unset, // "use the manager's default": never evaluated as such
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

// Back's overshoot when none is given; also the default flash count (so Flash rises to its peak at
// 59% of the time and falls back to 30% of the way at the end, the pulse designers expect).
constexpr float DefaultOvershoot = 1.70158f;

// Value of the curve at t (0..1, clamped).
//  overshoot: Back's overshoot, Elastic's amplitude (below 1 counts as 1), Flash's number of half
//             flashes (each rise or fall is one; an odd count ends at the end value, even at the start).
//  period:    Elastic's period as a fraction of the duration (0 = the usual 0.3, 0.45 for InOut);
//             Flash's decay in -1..1: 0 keeps every flash full, 1 fades the flashes into a straight
//             line towards the end, -1 starts on that line and lets the flashes grow.
float Evaluate(Ease ease, float t, float overshoot = DefaultOvershoot, float period = 0);

// LerpUnclamped(from, to, Evaluate(ease, t)).
float EasedValue(float from, float to, float t, Ease ease, float overshoot = DefaultOvershoot,
                 float period = 0);

// Designer data names the curves: "Linear", "OutQuad", "InOutBack", "Flash" ... (case-insensitive).
std::optional<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);

} // namespace Engine::Tween
