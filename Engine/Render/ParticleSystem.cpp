/*
 * Runs a particle emitter: it loads a preset by name, emits particles and moves them until they
 * expire. Play loads the preset if needed and resets the emission clock; each update then calls
 * Simulate, which ages the living particles before emitting new ones. `playing` and `emitting` are
 * separate, because a one-shot effect stops emitting at its duration but counts as playing until
 * its last particle is gone. Particles live in world space, so moving the emitter does not carry
 * along those already out.
 */
#include "Engine/Render/ParticleSystem.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Storage/Paths.h"

#include <algorithm>
#include <cmath>

ENGINE_COMPONENT(Engine::ParticleSystem, "ParticleSystem");

namespace Engine {
namespace {

// Presets name their sprite by asset name.
class PresetContext : public ReadContext {
public:
    using ReadContext::ReadContext;
    std::shared_ptr<void> ResolveAsset(std::string_view kind, std::string_view name) override {
        if (kind == "Sprite")
            return Assets::LoadSprite(name);
        Error("a particle preset can only name sprites");
        return nullptr;
    }
};

// Reads the whole preset before judging it, so all its listed errors reach the log in one go. A
// single error rejects the preset, and callers get either a fully read one or null.
std::shared_ptr<ParticlePreset> LoadPreset(const std::string& name) {
    std::string asset = "Effects/" + name;
    auto json = Assets::LoadJson(asset);
    if (!json)
        return nullptr;
    auto preset = std::make_shared<ParticlePreset>();
    PresetContext ctx(Paths::Join(Paths::ContentPath(), asset) + ".json");
    FieldsOf<ParticlePreset>().Read(preset.get(), *json, ctx);
    for (const std::string& e : ctx.Errors())
        Log::Error(e);
    if (ctx.HasErrors())
        return nullptr;
    // Simulate walks the bursts with one forward index and stops at the first that is not yet due,
    // so they must be in time order. The stable sort keeps bursts of equal time in file order.
    std::stable_sort(preset->bursts.begin(), preset->bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    return preset;
}

} // namespace

void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
    f.Field("preset", &ParticleSystem::preset);
    f.Field("playOnAwake", &ParticleSystem::playOnAwake);
    f.Field("sortingOrder", &ParticleSystem::sortingOrder);
    f.Field("tint", &ParticleSystem::tint);
}

// Files the given preset under the current `preset` name, so EnsurePreset accepts it until that
// name changes and then loads by name. Its bursts must already be in time order, as they are not
// sorted here. Null counts as a failed load.
void ParticleSystem::SetPreset(std::shared_ptr<ParticlePreset> p) {
    loaded = std::move(p);
    loadedName = preset;
    loadFailed = !loaded;
}

// Remembers failure as well as success for a name, so a missing preset is loaded and logged once,
// not on every Play or Emit. Changing `preset` triggers a new attempt.
bool ParticleSystem::EnsurePreset() {
    if (loaded && loadedName == preset)
        return true;
    if (loadFailed && loadedName == preset)
        return false;
    loadedName = preset;
    loaded.reset();
    if (preset.empty()) {
        loadFailed = true;
        Log::Error("ParticleSystem on '" + (gameObject ? gameObject->Path() : std::string("?")) +
                   "' names no preset");
        return false;
    }
    // The loader logs what is missing or wrong, with the file and field.
    loaded = LoadPreset(preset);
    loadFailed = !loaded;
    return loaded != nullptr;
}

float ParticleSystem::Duration() const {
    return loaded ? loaded->duration : 0;
}

// Does nothing while already playing; to restart, call Stop first. Particles still out from an
// earlier run are kept.
void ParticleSystem::Play() {
    if (!EnsurePreset() || playing)
        return;
    playing = true;
    emitting = true;
    time = 0;
    emitDebt = 0;
    nextBurst = 0;
}

// Ends emission only: particles already out go on moving and ageing in Simulate until they expire
// or Clear removes them.
void ParticleSystem::Stop() {
    playing = false;
    emitting = false;
}

void ParticleSystem::Clear() {
    particles.clear();
}

bool ParticleSystem::IsPlaying() const {
    return playing;
}

float ParticleSystem::Random01() {
    std::uint64_t r =
        Runtime::Exists() ? Runtime::Current().Random()() : 0x9e3779b97f4a7c15ull * (particles.size() + 1);
    // The top 53 bits fill a double's precision and scale to 0 up to just below 1; narrowing to
    // float can round the highest values up to 1 itself. Without a runtime the number depends only
    // on the particle count, so all draws for one particle are equal.
    return static_cast<float>(static_cast<double>(r >> 11) * 0x1.0p-53);
}

void ParticleSystem::Emit(int count) {
    if (!EnsurePreset())
        return;
    for (int i = 0; i < count; ++i)
        EmitOne(*loaded);
}

void ParticleSystem::EmitOne(const ParticlePreset& p) {
    // At the cap a particle is dropped, not postponed. A negative maximum counts as 0.
    if (static_cast<int>(particles.size()) >= std::max(0, p.maxParticles))
        return;
    auto range = [this](float a, float b) { return a + (b - a) * Random01(); };
    Particle q;
    Vector3 origin = gameObject ? GetTransform()->Position() : Vector3{};
    // With direction 90 and spread 360, a draw of 0.25 gives 90 - 0.25 * 360 = 0 degrees, which is
    // to the right.
    float angle = (p.direction + (Random01() - 0.5f) * p.spread) * Deg2Rad;
    Vector2 dir{std::cos(angle), std::sin(angle)};
    // The square root spreads particles evenly over the disc's area; a plain draw would crowd them
    // at the centre. The offset uses the same direction as the velocity, so with a positive speed
    // they head away from the emitter.
    float radius = p.shapeRadius * std::sqrt(Random01());
    q.position = Vector2{origin.x, origin.y} + dir * radius;
    q.velocity = dir * range(p.startSpeedMin, p.startSpeedMax);
    q.lifetime = std::max(0.001f, range(p.lifetimeMin, p.lifetimeMax));
    q.startSize = range(p.startSizeMin, p.startSizeMax);
    q.rotation = range(p.startRotationMin, p.startRotationMax);
    particles.push_back(q);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0)
        dt = 0;
    // Age what is out first, so particles born this step start at age 0.
    const ParticlePreset* p = loaded.get();
    Vector2 gravity = p ? p->gravity : Vector2{};
    float spin = p ? p->angularVelocity : 0;
    for (Particle& q : particles) {
        q.age += dt;
        // Velocity is updated before position, so gravity already acts on the movement of this
        // same step.
        q.velocity += gravity * dt;
        q.position += q.velocity * dt;
        q.rotation += spin * dt;
    }
    std::erase_if(particles, [](const Particle& q) { return q.age >= q.lifetime; });

    // Placed after the ageing, so living particles still finish when emission has stopped.
    if (!emitting || !p)
        return;
    time += dt;
    // Carries fractions of a particle between steps. At 10 per second and steps of 0.016 s each
    // adds 0.16; the seventh reaches 1.12, emits one and leaves 0.12.
    emitDebt += p->rateOverTime * dt;
    auto burstsUpTo = [&](float until) {
        for (; nextBurst < p->bursts.size(); ++nextBurst) {
            const ParticleBurst& b = p->bursts[nextBurst];
            if (b.time > until)
                break;
            for (int i = 0; i < b.count; ++i)
                EmitOne(*p);
        }
    };
    // The floor keeps the loop below finite: with a duration of 0, a looping preset would never
    // bring `time` under it.
    float duration = std::max(0.001f, p->duration);
    // A long step may cross the end of one or more cycles. With duration 1 and `time` at 1.2, a
    // looping preset fires what is left up to 1, rewinds, and then fires bursts up to 0.2. Bursts
    // timed after the duration do not fire.
    while (time >= duration) {
        burstsUpTo(duration);
        if (!p->loop) {
            emitting = false;
            break;
        }
        time -= duration;
        nextBurst = 0;
    }
    if (emitting)
        burstsUpTo(time);
    int whole = static_cast<int>(emitDebt);
    emitDebt -= static_cast<float>(whole);
    // Rate particles due in the step that ends a one-shot are not emitted, as `emitting` is
    // already false; its bursts have been.
    for (int i = 0; i < whole && emitting; ++i)
        EmitOne(*p);
}

// Age over lifetime gives the 0 to 1 position on the gradient, and the component's tint multiplies
// the result, so a tint change also shows on particles already out.
Color ParticleSystem::ColorOf(const Particle& q) const {
    float t = q.lifetime > 0 ? std::clamp(q.age / q.lifetime, 0.0f, 1.0f) : 1;
    Color c = loaded ? ParticlePreset::SampleGradient(loaded->colorOverLife, t) : Color::White();
    return c * tint;
}

float ParticleSystem::SizeOf(const Particle& q) const {
    float t = q.lifetime > 0 ? std::clamp(q.age / q.lifetime, 0.0f, 1.0f) : 1;
    return q.startSize * (loaded ? ParticlePreset::SampleCurve(loaded->sizeOverLife, t) : 1);
}

void ParticleSystem::OnEnable() {
    // Code that adds the component names the preset afterwards: then OnStart plays it.
    if (playOnAwake && !preset.empty())
        Play();
}

void ParticleSystem::OnStart() {
    // Skips an effect that OnEnable has already started, and one whose particles were put out by a
    // direct Emit.
    if (playOnAwake && !playing && particles.empty())
        Play();
}

void ParticleSystem::OnUpdate() {
    Simulate(Time::DeltaTime());
    // A one-shot effect ends once its duration is over and its last particle is gone.
    if (playing && !emitting && particles.empty())
        playing = false;
}

void ParticleSystem::OnDisable() {
    // Both are needed: Stop lets the next OnEnable play again from the start, and Clear keeps old
    // particles from reappearing then.
    Stop();
    Clear();
}

} // namespace Engine
