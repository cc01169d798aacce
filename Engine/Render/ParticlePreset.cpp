/*
 * Names the fields through which an emitter's data is read and evaluates its curves over a
 * particle's life. The Describe functions tie each key to a member; a key left out of the data
 * leaves the member's default. The two samplers are static and keep no state, so a preset can be
 * shared by several emitters.
 */
#include "Engine/Render/ParticlePreset.h"

#include "Engine/Content/Assets.h"
#include "Engine/Reflection/Codecs.h"

#include <algorithm>

namespace Engine {

void ParticleBurst::Describe(Fields<ParticleBurst>& f) {
    f.Field("time", &ParticleBurst::time);
    f.Field("count", &ParticleBurst::count);
}

void CurvePoint::Describe(Fields<CurvePoint>& f) {
    f.Field("t", &CurvePoint::t);
    f.Field("value", &CurvePoint::value);
}

void GradientPoint::Describe(Fields<GradientPoint>& f) {
    f.Field("t", &GradientPoint::t);
    f.Field("color", &GradientPoint::color);
}

void ParticlePreset::Describe(Fields<ParticlePreset>& f) {
    f.Field("duration", &ParticlePreset::duration);
    f.Field("loop", &ParticlePreset::loop);
    f.Field("rateOverTime", &ParticlePreset::rateOverTime);
    f.Field("bursts", &ParticlePreset::bursts);
    f.Field("lifetimeMin", &ParticlePreset::lifetimeMin);
    f.Field("lifetimeMax", &ParticlePreset::lifetimeMax);
    f.Field("startSpeedMin", &ParticlePreset::startSpeedMin);
    f.Field("startSpeedMax", &ParticlePreset::startSpeedMax);
    f.Field("startSizeMin", &ParticlePreset::startSizeMin);
    f.Field("startSizeMax", &ParticlePreset::startSizeMax);
    f.Field("startRotationMin", &ParticlePreset::startRotationMin);
    f.Field("startRotationMax", &ParticlePreset::startRotationMax);
    f.Field("angularVelocity", &ParticlePreset::angularVelocity);
    f.Field("direction", &ParticlePreset::direction);
    f.Field("spread", &ParticlePreset::spread);
    f.Field("shapeRadius", &ParticlePreset::shapeRadius);
    f.Field("gravity", &ParticlePreset::gravity);
    f.Field("sizeOverLife", &ParticlePreset::sizeOverLife);
    f.Field("colorOverLife", &ParticlePreset::colorOverLife);
    // The sprite is a reference, so reading it needs a context whose ResolveAsset accepts sprites;
    // the base ReadContext reports an error.
    f.Field("sprite", &ParticlePreset::sprite);
    f.Field("maxParticles", &ParticlePreset::maxParticles);
}

// Interpolates linearly between the two points around t and holds the end values outside them. The
// points must be in ascending t, since the scan stops at the first one at or past t. With points
// (0, 1), (0.5, 2) and (1, 0), t = 0.75 lies halfway along the last pair and gives 1.
float ParticlePreset::SampleCurve(const std::vector<CurvePoint>& curve, float t) {
    if (curve.empty())
        return 1;
    if (t <= curve.front().t)
        return curve.front().value;
    // Two points with the same t make a step: at that t the earlier one's value holds, and just
    // past it the curve leaves from the later one.
    for (std::size_t i = 1; i < curve.size(); ++i)
        if (t <= curve[i].t) {
            const CurvePoint& a = curve[i - 1];
            const CurvePoint& b = curve[i];
            float span = b.t - a.t;
            float k = span > 0 ? (t - a.t) / span : 1;
            return a.value + (b.value - a.value) * k;
        }
    return curve.back().value;
}

// Same search and same ordering rule as SampleCurve, blending colours instead. Between points at
// 0.2 and 0.6, t = 0.3 takes a quarter of the way to the second colour.
Color ParticlePreset::SampleGradient(const std::vector<GradientPoint>& gradient, float t) {
    if (gradient.empty())
        return Color::White();
    if (t <= gradient.front().t)
        return gradient.front().color;
    for (std::size_t i = 1; i < gradient.size(); ++i)
        if (t <= gradient[i].t) {
            const GradientPoint& a = gradient[i - 1];
            const GradientPoint& b = gradient[i];
            float span = b.t - a.t;
            return Color::Lerp(a.color, b.color, span > 0 ? (t - a.t) / span : 1);
        }
    return gradient.back().color;
}

} // namespace Engine
