/*
 * Simulates and draws falling confetti as coloured quads. Burst adds pieces with random traits
 * taken from the preset table, OnUpdate moves them through Simulate and frees those below the
 * view, and AppendDraws turns the rest into one draw command of triangles. The pieces vector is
 * the state they share: while it is empty, simulating and drawing return at once. The generator is
 * seeded anew for each burst.
 */
#include "Game/Script/Object/ConfettiRain.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Game/Script/Data/ContentTable.h"

#include <algorithm>
#include <cmath>

ENGINE_COMPONENT(ConfettiRain, "ConfettiRain");

namespace {
// Mixed into the run's seed ("confett") so the confetti's numbers are not the run's own sequence again.
constexpr std::uint64_t ConfettiSalt = 0x636f6e66657474ull;
// The back of a piece, seen while it turns over, is a little darker than its face.
constexpr float BackShade = 0.75f;
// A piece seen edge-on still shows a sliver.
constexpr float EdgeOnWidth = 0.12f;

// What the camera shows; the design view when there is no camera.
Engine::Rect View() {
    if (Engine::Camera* camera = Engine::Camera::Main())
        return camera->ViewRect();
    return Engine::DrawList{}.view;
}
} // namespace

void ConfettiPreset::Describe(Engine::Fields<ConfettiPreset>& f) {
    f.Field("count", &ConfettiPreset::count);
    f.Field("colors", &ConfettiPreset::colors);
    f.Field("widthMin", &ConfettiPreset::widthMin);
    f.Field("widthMax", &ConfettiPreset::widthMax);
    f.Field("aspectMin", &ConfettiPreset::aspectMin);
    f.Field("aspectMax", &ConfettiPreset::aspectMax);
    f.Field("aboveShare", &ConfettiPreset::aboveShare);
    f.Field("aboveHeight", &ConfettiPreset::aboveHeight);
    f.Field("popSpeedMin", &ConfettiPreset::popSpeedMin);
    f.Field("popSpeedMax", &ConfettiPreset::popSpeedMax);
    f.Field("sideSpeed", &ConfettiPreset::sideSpeed);
    f.Field("sideDrag", &ConfettiPreset::sideDrag);
    f.Field("gravity", &ConfettiPreset::gravity);
    f.Field("fallSpeedMin", &ConfettiPreset::fallSpeedMin);
    f.Field("fallSpeedMax", &ConfettiPreset::fallSpeedMax);
    f.Field("swayMin", &ConfettiPreset::swayMin);
    f.Field("swayMax", &ConfettiPreset::swayMax);
    f.Field("swayRateMin", &ConfettiPreset::swayRateMin);
    f.Field("swayRateMax", &ConfettiPreset::swayRateMax);
    f.Field("spinMax", &ConfettiPreset::spinMax);
    f.Field("flipRateMin", &ConfettiPreset::flipRateMin);
    f.Field("flipRateMax", &ConfettiPreset::flipRateMax);
    f.Field("growTime", &ConfettiPreset::growTime);
}

Engine::Vector2 ConfettiPiece::Centre() const {
    // The sway is added only here and never stored in position.x, so a piece swings around its
    // path instead of drifting off it.
    return {position.x + sway * std::sin(swayPhase), position.y};
}

void ConfettiRain::Describe(Engine::Fields<ConfettiRain>& f) {
    f.Field("preset", &ConfettiRain::preset);
    f.Field("sortingOrder", &ConfettiRain::sortingOrder);
}

const ConfettiPreset* ConfettiRain::Preset() {
    // The name is noted before loading, so a table that fails is not tried again on each call.
    // Changing `preset` triggers a load the next time this runs.
    if (loadedName != preset) {
        loadedName = preset;
        // ContentTable logs what is missing or wrong, with the file and the field.
        loaded = ContentTable::Load<ConfettiPreset>("Effects/" + preset);
    }
    return loaded.get();
}

// Scales 53 random bits to the range from 0 to 1. Rounding to float can give exactly 1, so users
// must allow for the upper end.
float ConfettiRain::Random01() {
    return static_cast<float>(static_cast<double>(random() >> 11) * 0x1.0p-53);
}

// The order of the random draws is part of the result: moving or adding one changes how the pieces
// look for the same seed.
ConfettiPiece ConfettiRain::NewPiece(const ConfettiPreset& p, const Engine::Rect& view) {
    constexpr float TwoPi = 2 * Engine::Pi;
    ConfettiPiece q;
    q.position.x = Range(view.x, view.x + view.width);
    const float top = view.y + view.height;
    q.position.y = Random01() < p.aboveShare ? Range(top, top + p.aboveHeight) : Range(view.y, top);
    q.velocity = {Range(-p.sideSpeed, p.sideSpeed), Range(p.popSpeedMin, p.popSpeedMax)};
    q.width = Range(p.widthMin, p.widthMax);
    q.height = q.width * Range(p.aspectMin, p.aspectMax);
    if (!p.colors.empty()) {
        const auto n = p.colors.size();
        // With 5 colours, 0.5 gives 2.5 and so index 2; a draw of exactly 1 would give 5, which
        // the cap brings back to 4.
        q.color = p.colors[std::min(n - 1, static_cast<std::size_t>(Random01() * static_cast<float>(n)))];
    }
    q.rotation = Range(0, 360);
    q.spin = Range(-p.spinMax, p.spinMax);
    q.flip = Range(0, TwoPi);
    // The preset gives whole turns per second, converted here to radians: 0.5 becomes pi. Rotation
    // and spin stay in degrees.
    q.flipRate = Range(p.flipRateMin, p.flipRateMax) * TwoPi;
    q.sway = Range(p.swayMin, p.swayMax);
    q.swayPhase = Range(0, TwoPi);
    q.swayRate = Range(p.swayRateMin, p.swayRateMax) * TwoPi;
    q.fallSpeed = Range(p.fallSpeedMin, p.fallSpeedMax);
    return q;
}

void ConfettiRain::Burst() {
    const ConfettiPreset* p = Preset();
    if (!p)
        return;
    // Each burst of the run has numbers of its own, the same on every replay of that run.
    const std::uint64_t seed = Engine::Runtime::Exists() ? Engine::Runtime::Current().Options().seed : 1;
    // The seed sequence works on 32-bit words, so the 64-bit values go in as two halves. The burst
    // number is what makes two bursts of one run differ.
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(ConfettiSalt),
                           static_cast<std::uint32_t>(ConfettiSalt >> 32),
                           static_cast<std::uint32_t>(bursts)};
    random.seed(sequence);
    ++bursts;
    const Engine::Rect view = View();
    // A negative count would become an enormous size after the cast, so it is raised to 0. Pieces
    // of an earlier burst stay and are added to.
    pieces.reserve(pieces.size() + static_cast<std::size_t>(std::max(0, p->count)));
    for (int i = 0; i < p->count; ++i)
        pieces.push_back(NewPiece(*p, view));
}

void ConfettiRain::Clear() {
    pieces.clear();
    pieces.shrink_to_fit();
}

void ConfettiRain::Simulate(float dt) {
    if (pieces.empty() || dt <= 0)
        return;
    const ConfettiPreset* p = Preset();
    const float gravity = p ? p->gravity : 0;
    // Exponential decay gives the same slowing at any frame rate: with a drag of 2, one step of
    // 0.1 seconds keeps 0.819 of the speed, as do two steps of 0.05.
    const float keepSide = std::exp(-(p ? p->sideDrag : 0) * dt);
    const float bottom = View().y;
    for (ConfettiPiece& q : pieces) {
        q.age += dt;
        q.velocity.x *= keepSide;
        // Gravity acts until the piece reaches its own falling speed. With gravity 900 and a step
        // of 0.1, an upward 10 becomes -80, held at -60 if fallSpeed is 60.
        q.velocity.y = std::max(q.velocity.y - gravity * dt, -q.fallSpeed);
        q.position += q.velocity * dt;
        q.rotation = std::fmod(q.rotation + q.spin * dt, 360.0f);
        q.flip += q.flipRate * dt;
        q.swayPhase += q.swayRate * dt;
    }
    // Gone below the view: freed. Pieces waiting above the top are kept.
    std::erase_if(pieces, [bottom](const ConfettiPiece& q) {
        // The longer side is more than the reach from centre to corner at any rotation, so a piece
        // is freed only when wholly out of sight.
        return q.position.y + std::max(q.width, q.height) < bottom;
    });
    if (pieces.empty())
        Clear();
}

void ConfettiRain::OnUpdate() {
    Simulate(Engine::Time::DeltaTime());
}

void ConfettiRain::OnDestroy() {
    Clear();
}

void ConfettiRain::AppendDraws(std::vector<Engine::DrawCommand>& out) {
    if (pieces.empty())
        return;
    // Reads the table already loaded instead of calling Preset, so drawing never starts a load.
    const float growTime = loaded ? loaded->growTime : 0;
    Engine::DrawCommand c;
    c.source = gameObject;
    c.vertices.reserve(pieces.size() * 6);
    for (const ConfettiPiece& q : pieces) {
        // With a growTime of 0.4, a piece aged 0.1 is drawn at a quarter of its size.
        const float grow = growTime > 0 ? std::min(1.0f, q.age / growTime) : 1;
        // Turning over: the piece narrows to its edge and shows its darker back.
        const float turn = std::cos(q.flip);
        const float hw = q.width / 2 * grow * std::max(EdgeOnWidth, std::abs(turn));
        const float hh = q.height / 2 * grow;
        // A piece of age 0 has no size yet while growTime is positive, so it adds no triangles.
        if (hw <= 0 || hh <= 0)
            continue;
        Engine::Color col = q.color;
        if (turn < 0)
            col = {col.r * BackShade, col.g * BackShade, col.b * BackShade, col.a};
        const Engine::Vector2 at = q.Centre();
        const float a = q.rotation * Engine::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
        auto corner = [&](float x, float y) {
            // Rotates the corner around the origin first and then moves it to the piece's centre;
            // the other order would swing it around the world origin.
            return Engine::DrawVertex{{at.x + x * cs - y * sn, at.y + x * sn + y * cs}, {0, 0}, col};
        };
        const Engine::DrawVertex bl = corner(-hw, -hh), br = corner(hw, -hh), tr = corner(hw, hh),
                                 tl = corner(-hw, hh);
        // Two triangles share the diagonal from bl to tr, which makes the six vertices per piece
        // reserved above.
        c.vertices.insert(c.vertices.end(), {bl, br, tr, bl, tr, tl});
    }
    if (!c.vertices.empty())
        out.push_back(std::move(c));
}
