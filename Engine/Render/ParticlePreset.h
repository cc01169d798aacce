#pragma once
// An emitter's designer data, loaded from Content/Effects/<name>.json. Sizes, speeds and gravity are
// world units; curves and gradients are sampled over a particle's life (t from 0 at birth to 1).

#include "Engine/Core/Math.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/Sprite.h"

#include <memory>
#include <vector>

namespace Engine {

struct ParticleBurst {
    float time = 0;
    int count = 10;
    static void Describe(Fields<ParticleBurst>& f);
};

struct CurvePoint {
    float t = 0;
    float value = 1;
    static void Describe(Fields<CurvePoint>& f);
};

struct GradientPoint {
    float t = 0;
    Color color = Color::White();
    static void Describe(Fields<GradientPoint>& f);
};

struct ParticlePreset {
    float duration = 1;
    bool loop = false;
    float rateOverTime = 10; // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    float lifetimeMin = 1, lifetimeMax = 1;
    float startSpeedMin = 1, startSpeedMax = 1;
    float startSizeMin = 0.2f, startSizeMax = 0.2f;
    float startRotationMin = 0, startRotationMax = 0; // degrees
    float angularVelocity = 0;                        // degrees per second
    // Emission directions: `spread` degrees wide, centred on `direction` degrees (0 = right, 90 = up).
    float direction = 90;
    float spread = 360;
    // Particles start within this distance of the emitter.
    float shapeRadius = 0;
    Vector2 gravity{0, 0};
    std::vector<CurvePoint> sizeOverLife;     // multiplies the start size; empty = 1
    std::vector<GradientPoint> colorOverLife; // empty = white
    std::shared_ptr<Sprite> sprite;           // none: plain squares
    int maxParticles = 500;

    static void Describe(Fields<ParticlePreset>& f);

    static float SampleCurve(const std::vector<CurvePoint>& curve, float t);
    static Color SampleGradient(const std::vector<GradientPoint>& gradient, float t);
};

} // namespace Engine
