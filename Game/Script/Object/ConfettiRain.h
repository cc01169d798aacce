#pragma once
// Confetti over the whole screen: a burst of small coloured paper pieces spread across everything
// the main camera shows (whatever the screen's shape), each popping up, then fluttering down while
// it spins and turns over, freed once it has left the bottom of the view. It draws itself in tree
// order, so inside a canvas it covers what comes before it and stays under what comes after.
// Simulated on the game clock with a random source of its own, seeded from the run's seed: a burst
// replays exactly and leaves every other random draw of the run as it was.
// The look is designer data in Content/Effects/<preset>.json (see ConfettiPreset).

#include "Engine/Core/Math.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/CustomDrawable.h"
#include "Engine/Scene/Component.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

struct ConfettiPreset {
    int count = 160;                          // pieces in one burst
    std::vector<Engine::Color> colors;        // each piece takes one; none: white
    float widthMin = 0.12f, widthMax = 0.2f;  // world units
    float aspectMin = 0.5f, aspectMax = 1.6f; // height over width
    // Share of the pieces that start above the view, up to `aboveHeight` over its top edge: they
    // keep the shower going after the first pieces have fallen through.
    float aboveShare = 0.5f;
    float aboveHeight = 6;
    float popSpeedMin = 0.5f, popSpeedMax = 3; // upward speed at the burst
    float sideSpeed = 1.5f;                    // largest sideways speed at the burst, either way
    float sideDrag = 2;                        // how fast the sideways speed dies away, per second
    float gravity = 9;
    float fallSpeedMin = 1.8f, fallSpeedMax = 3.2f; // paper falls no faster than this
    float swayMin = 0.1f, swayMax = 0.35f;          // side-to-side flutter, world units
    float swayRateMin = 0.5f, swayRateMax = 1.2f;   // flutters per second
    float spinMax = 300;                            // turn in the screen's plane, degrees per second
    float flipRateMin = 0.8f, flipRateMax = 2.5f;   // turns over per second
    float growTime = 0.15f;                         // pieces pop in from nothing

    static void Describe(Engine::Fields<ConfettiPreset>& f);
};

struct ConfettiPiece {
    Engine::Vector2 position; // world units, before the flutter
    Engine::Vector2 velocity;
    float width = 0.15f, height = 0.1f;
    Engine::Color color;
    float rotation = 0, spin = 0;                // degrees, degrees per second
    float flip = 0, flipRate = 0;                // radians, radians per second
    float sway = 0, swayPhase = 0, swayRate = 0; // world units, radians, radians per second
    float fallSpeed = 2;
    float age = 0;

    // Where it is drawn: its position with the flutter.
    Engine::Vector2 Centre() const;
};

class ConfettiRain : public Engine::Component, public Engine::CustomDrawable {
public:
    // Asset name under Content/Effects/.
    std::string preset = "ConfettiRain";
    // Order among world renderers when the object is outside a canvas.
    int sortingOrder = 0;

    // A new burst over the camera's whole view, added to whatever still falls.
    void Burst();
    // Frees every piece at once.
    void Clear();
    bool IsPlaying() const { return !pieces.empty(); }
    const std::vector<ConfettiPiece>& Pieces() const { return pieces; }
    // Advances by `dt` game seconds (the frame loop calls it through OnUpdate).
    void Simulate(float dt);
    // The loaded preset; null when it did not load (the error is in the log).
    const ConfettiPreset* Preset();

    void AppendDraws(std::vector<Engine::DrawCommand>& out) override;
    int DrawSortingOrder() const override { return sortingOrder; }

    static void Describe(Engine::Fields<ConfettiRain>& f);
    std::string_view TypeName() const override { return "ConfettiRain"; }

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    float Random01();
    float Range(float low, float high) { return low + (high - low) * Random01(); }
    ConfettiPiece NewPiece(const ConfettiPreset& p, const Engine::Rect& view);

    std::shared_ptr<ConfettiPreset> loaded;
    std::string loadedName;
    std::vector<ConfettiPiece> pieces;
    std::mt19937_64 random;
    std::uint64_t bursts = 0;
};
