#pragma once
// A particle effect: emits particles from its object's position by the rules of a preset loaded by
// name from Content/Effects/, simulated on the game clock with the runtime's seeded random source, so
// a headless run replays exactly. Particles live in world space (they stay where they were emitted
// when the emitter moves) and are drawn as sprites, in the world or inside a UI canvas.

#include "Engine/Core/Math.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/ParticlePreset.h"
#include "Engine/Scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct Particle {
    Vector2 position; // world units
    Vector2 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 0.2f;
    float rotation = 0; // degrees
};

class ParticleSystem : public Component {
public:
    // Asset name under Content/Effects/ ("Sparkle" loads Content/Effects/Sparkle.json).
    std::string preset;
    bool playOnAwake = true;
    int sortingOrder = 0;
    // Multiplies every particle's colour.
    Color tint = Color::White();

    void Play();
    // Stops emitting; particles already out live their lives.
    void Stop();
    // Removes every particle.
    void Clear();
    // Emitting now (played, not stopped, and a one-shot effect not past its duration with live particles).
    bool IsPlaying() const;
    bool IsAlive() const { return IsPlaying() || !particles.empty(); }
    float Duration() const;
    // Emits `count` particles at once.
    void Emit(int count);

    // Advances by `dt` game seconds (the frame loop calls it through OnUpdate).
    void Simulate(float dt);

    const std::vector<Particle>& Particles() const { return particles; }
    // The loaded preset, null when the name did not load.
    const ParticlePreset* Preset() const { return loaded.get(); }
    // Uses this preset instead of loading one by name (tests, code-made effects).
    void SetPreset(std::shared_ptr<ParticlePreset> p);

    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    static void Describe(Fields<ParticleSystem>& f);
    std::string_view TypeName() const override { return "ParticleSystem"; }

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    bool EnsurePreset();
    void EmitOne(const ParticlePreset& p);
    float Random01();

    std::shared_ptr<ParticlePreset> loaded;
    std::string loadedName;
    bool loadFailed = false;
    std::vector<Particle> particles;
    bool playing = false;
    bool emitting = false;
    float time = 0; // seconds since Play, wrapping at the duration when looping
    float emitDebt = 0;
    std::size_t nextBurst = 0;
};

} // namespace Engine
