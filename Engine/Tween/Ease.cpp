/*
 * Computes easing curves as pure functions of time, with no shared state beyond a constant name
 * table. Evaluate clamps the time and picks a formula, calling the helpers for the power, bounce,
 * elastic, back and flash families; EasedValue scales the result to a range. The two extra
 * parameters mean different things per family, so they are passed through unchecked and each
 * helper applies its own limits. ParseEase and EaseName search the same table in opposite
 * directions.
 */
#include "Engine/Tween/Ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace Engine::Tween {
namespace {

constexpr float HalfPi = 1.57079632679489661923f;
constexpr float Pi = 3.14159265358979323846f;
constexpr float TwoPi = 6.28318530717958647692f;

float PowIn(float t, int n) {
    return std::pow(t, static_cast<float>(n));
}
// PowIn turned round both axes: 1 - PowIn(1 - t).
float PowOut(float t, int n) {
    return 1 - std::pow(1 - t, static_cast<float>(n));
}
// The factor 2^(n-1) makes both halves meet at 0.5. For n = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625 and t = 0.75 gives 1 - 0.125 / 2 = 0.9375.
float PowInOut(float t, int n) {
    return t < 0.5f ? std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n))
                    : 1 - std::pow(-2 * t + 2, static_cast<float>(n)) / 2;
}

float BounceOut(float t) {
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Amplitude below 1 would not reach the end value: the classic formulas fall back to 1.
void ElasticShape(float amplitude, float period, float& a, float& s) {
    // Picks the phase shift s so that a * sin(s * TwoPi / period) is 1, which makes the curves
    // land on their end value. With a = 2, asin(0.5) is a twelfth of a turn, so s is period / 12;
    // with a = 1 it is period / 4.
    a = amplitude;
    if (a < 1) {
        a = 1;
        s = period / 4;
    } else {
        s = period / TwoPi * std::asin(1 / a);
    }
}

float ElasticIn(float t, float amplitude, float period) {
    // The ends are returned exactly because the decaying factor never reaches zero: 2^-10 would
    // leave an error of about 0.001 times the amplitude.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    float p = period > 0 ? period : 0.3f, a, s;
    ElasticShape(amplitude, p, a, s);
    t -= 1;
    return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * TwoPi / p));
}

float ElasticOut(float t, float amplitude, float period) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    float p = period > 0 ? period : 0.3f, a, s;
    ElasticShape(amplitude, p, a, s);
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * TwoPi / p) + 1;
}

float ElasticInOut(float t, float amplitude, float period) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    float p = period > 0 ? period : 0.45f, a, s;
    ElasticShape(amplitude, p, a, s);
    // Maps time to -1..1, so each half runs its own decay away from the middle. At u = 0 both
    // formulas give 0.5.
    float u = 2 * t - 1;
    if (u < 0)
        return -0.5f * a * std::pow(2.0f, 10 * u) * std::sin((u - s) * TwoPi / p);
    return a * std::pow(2.0f, -10 * u) * std::sin((u - s) * TwoPi / p) * 0.5f + 1;
}

// Ends at 1 for any s, since (s + 1) - s is 1. It is negative while t < s / (s + 1); with s =
// 1.70158 it dips to about -0.1 near t = 0.42.
float BackIn(float t, float s) {
    return t * t * ((s + 1) * t - s);
}
float BackOut(float t, float s) {
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
float BackInOut(float t, float s) {
    // Each half covers only half the range, which would halve the overshoot; the larger s brings
    // it back to about 0.1 for the default.
    s *= 1.525f;
    float u = 2 * t;
    if (u < 1)
        return 0.5f * (u * u * ((s + 1) * u - s));
    u -= 2;
    return 0.5f * (u * u * ((s + 1) * u + s) + 2);
}

// Flash: a triangle wave of `count` half flashes (0 -> 1 is one, 1 -> 0 the next), the In/Out forms
// easing each half flash like Quad. `decay` blends the wave with the straight line from 0 to the
// wave's own end value, weighted by time, so the start and end values are kept whatever the decay.
float FlashCurve(float t, float count, float decay, int shape) {
    if (count <= 0)
        count = 1;
    float steps = t * count;
    // Half flashes are numbered from 1, and u is the position inside the current one. A whole
    // number of steps belongs to the flash that ends there: with count 2 and t = 0.5, steps is 1,
    // so k = 1 and u = 1, the peak. The max covers t = 0, where ceil gives 0.
    float k = std::max(1.0f, std::ceil(steps));
    float u = steps - (k - 1);
    auto shaped = [shape](float x) {
        switch (shape) {
        case 1:
            return x * x;
        case 2:
            return 1 - (1 - x) * (1 - x);
        case 3:
            return PowInOut(x, 2);
        default:
            return x;
        }
    };
    auto wave = [&](float kk, float uu) {
        // Odd half flashes rise and even ones fall.
        bool rising = static_cast<long long>(kk) % 2 == 1;
        return rising ? shaped(uu) : 1 - shaped(uu);
    };
    float value = wave(k, u);
    if (decay == 0)
        return value;
    decay = std::clamp(decay, -1.0f, 1.0f);
    float endK = std::max(1.0f, std::ceil(count));
    float endValue = wave(endK, count - (endK - 1));
    float line = endValue * t;
    // With count 4 and decay 1 the line is flat at 0, so the peaks at t = 0.25 and 0.75 shrink to
    // 0.75 and 0.25. With decay -1 the weight is t, and the same peaks are 0.25 and 0.75.
    float weight = decay > 0 ? 1 - decay * t : 1 + decay * (1 - t);
    return line + (value - line) * weight;
}

struct NamedEase {
    std::string_view name;
    Ease ease;
};

// A new Ease needs a row here and a larger array size; without the row it cannot be parsed and
// EaseName reports it as "Unset".
constexpr std::array<NamedEase, 36> Names{{
    {"Unset", Ease::Unset},           {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},
    {"OutQuart", Ease::OutQuart},     {"InOutQuart", Ease::InOutQuart},
    {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},
    {"OutExpo", Ease::OutExpo},       {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},   {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
    {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},   {"InBounce", Ease::InBounce},
    {"OutBounce", Ease::OutBounce},   {"InOutBounce", Ease::InOutBounce},
    {"Flash", Ease::Flash},           {"InFlash", Ease::InFlash},
    {"OutFlash", Ease::OutFlash},     {"InOutFlash", Ease::InOutFlash},
}};

} // namespace

float Evaluate(Ease ease, float t, float overshoot, float period) {
    // Besides pinning the ends, this keeps the square roots of the Circ curves from getting a
    // negative argument.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Unset:
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * HalfPi);
    case Ease::OutSine:
        return std::sin(t * HalfPi);
    case Ease::InOutSine:
        return -0.5f * (std::cos(Pi * t) - 1);
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return -t * (t - 2);
    case Ease::InOutQuad:
        return PowInOut(t, 2);
    case Ease::InCubic:
        return PowIn(t, 3);
    case Ease::OutCubic:
        return PowOut(t, 3);
    case Ease::InOutCubic:
        return PowInOut(t, 3);
    case Ease::InQuart:
        return PowIn(t, 4);
    case Ease::OutQuart:
        return PowOut(t, 4);
    case Ease::InOutQuart:
        return PowInOut(t, 4);
    case Ease::InQuint:
        return PowIn(t, 5);
    case Ease::OutQuint:
        return PowOut(t, 5);
    case Ease::InOutQuint:
        return PowInOut(t, 5);
    case Ease::InExpo:
        // 2^-10 is about 0.001, not 0, so the start is pinned; OutExpo does the same at its end.
        return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
        return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        if (t <= 0 || t >= 1)
            return t;
        return t < 0.5f ? 0.5f * std::pow(2.0f, 10 * (2 * t - 1))
                        : 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
    case Ease::InCirc:
        return -(std::sqrt(1 - t * t) - 1);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc: {
        float u = 2 * t;
        if (u < 1)
            return -0.5f * (std::sqrt(1 - u * u) - 1);
        u -= 2;
        return 0.5f * (std::sqrt(std::max(0.0f, 1 - u * u)) + 1);
    }
    // The overshoot argument serves as the amplitude here, so a call that leaves it out gets
    // 1.70158, not 1.
    case Ease::InElastic:
        return ElasticIn(t, overshoot, period);
    case Ease::OutElastic:
        return ElasticOut(t, overshoot, period);
    case Ease::InOutElastic:
        return ElasticInOut(t, overshoot, period);
    case Ease::InBack:
        return BackIn(t, overshoot);
    case Ease::OutBack:
        return BackOut(t, overshoot);
    case Ease::InOutBack:
        return BackInOut(t, overshoot);
    case Ease::InBounce:
        return 1 - BounceOut(1 - t);
    case Ease::OutBounce:
        return BounceOut(t);
    case Ease::InOutBounce:
        // Two half-size copies joined at 0.5. At t = 0.25, BounceOut(0.5) is 0.765625, so the
        // result is 0.234375 * 0.5, about 0.117.
        return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) * 0.5f : BounceOut(2 * t - 1) * 0.5f + 0.5f;
    case Ease::Flash:
        return FlashCurve(t, overshoot, period, 0);
    case Ease::InFlash:
        return FlashCurve(t, overshoot, period, 1);
    case Ease::OutFlash:
        return FlashCurve(t, overshoot, period, 2);
    case Ease::InOutFlash:
        return FlashCurve(t, overshoot, period, 3);
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

// The result may leave the range: from 10 to 20, a progress of -0.1 gives 9.
float EasedValue(float from, float to, float t, Ease ease, float overshoot, float period) {
    return from + (to - from) * Evaluate(ease, t, overshoot, period);
}

std::optional<Ease> ParseEase(std::string_view name) {
    for (const NamedEase& entry : Names) {
        // Must precede std::equal, which is given no end for the second name and would read past a
        // shorter one.
        if (entry.name.size() != name.size())
            continue;
        bool same = std::equal(entry.name.begin(), entry.name.end(), name.begin(), [](char a, char b) {
            // tolower is undefined for negative char values, hence the casts.
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
        if (same)
            return entry.ease;
    }
    return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view EaseName(Ease ease) {
    for (const NamedEase& entry : Names)
        if (entry.ease == ease)
            return entry.name;
    return "Unset";
}

} // namespace Engine::Tween
