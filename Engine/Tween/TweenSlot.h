#pragma once
// Internal: the pooled record of one tween or sequence. Only the tween sources include this.

#include "Engine/Core/LifeToken.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/TweenTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Tween::Detail {

constexpr std::uint32_t NoSlot = 0xFFFFFFFFu;
constexpr std::uint32_t ChunkSize = 128;

enum class SlotState : std::uint8_t { Free, Active, Dead };

struct SequenceItem {
    float start = 0;  // position in the sequence's timeline
    float length = 0; // the child's whole run (duration times loops)
    std::uint32_t id = NoSlot;
};

// What the per-frame fast path of a plain value tween reads, kept apart from the tween record in a
// dense array indexed like the pool, so that a frame of many tweens streams through memory. position
// and setter live here for every tween; the rest is a copy of the record's values, made when the
// tween enters its fast stretch (a loop it runs through with nothing but its setter to call).
struct Hot {
    // Read in this order: the timing, the value, then the setter.
    const LifeToken* token = nullptr; // the record holds the shared pointer
    float position = 0;   // time since creation (or since the sequence reached it), delay included
    float cycleStart = 0; // position at which the current loop began
    float inverseDuration = 0;
    Ease ease = Ease::OutQuad;
    ValueKind kind = ValueKind::None;
    // Set while the copy is valid; anything that changes the tween through its handle, a kill or a
    // loop boundary clears it and the full path runs.
    bool fast = false;
    bool realTime = false;
    bool backward = false;
    bool snapping = false;
    bool plainFloat = false;       // a float without snapping: the commonest case, tested first
    std::uint32_t id = NoSlot;     // the slot this record belongs to
    float start[4] = {0, 0, 0, 0}; // incremental loops: already moved on by the completed loops
    float change[4] = {0, 0, 0, 0};
    ValueSetter setter;
    float overshoot = DefaultOvershoot;
    float period = 0;
};
static_assert(sizeof(Hot) <= 104, "the fast path streams through these records: keep them small");

struct Slot {
    Hot* hot = nullptr; // this slot's entry in the dense array
    SlotState state = SlotState::Free;
    ValueKind kind = ValueKind::None;
    bool paused = false;
    bool realTime = false;
    bool hasToken = false;
    bool snapping = false;
    Ease ease = Ease::OutQuad;
    float duration = 0;
    float start[4] = {0, 0, 0, 0};
    float change[4] = {0, 0, 0, 0};
    LifeTokenPtr token;

    // The rest of the running state.
    std::uint32_t generation = 1;
    bool started = false;
    bool nested = false;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int completedLoops = 0;
    float delay = 0;
    float overshoot = DefaultOvershoot;
    float period = 0;

    // Read when starting, on events, or by the richer kinds.
    bool relative = false;
    bool from = false;
    bool speedBased = false;
    bool fixedStart = false;
    bool fadeOut = true;
    RotateMode rotateMode = RotateMode::Fast;
    float end[4] = {0, 0, 0, 0};
    float startRotation[4] = {0, 0, 0, 1}; // axis-add rotations build on this
    float jumpPower = 0;
    int numJumps = 1;
    int vibrato = 10;
    float randomness = 90;
    int lastWaypoint = -1;
    int pathCycle = 0;
    int typedLetters = -1;
    int letterCount = 0;
    const void* target = nullptr;
    std::uint32_t parent = NoSlot;
    ValueGetter getter;
    Callback onStart;
    Callback onUpdate;
    Callback onStepComplete;
    Callback onComplete;
    Callback onKill;
    WaypointCallback onWaypoint;
    std::vector<Vector3> points;  // path: start + waypoints; shake: offsets
    std::vector<float> distances; // path: distance from the start to each point
    std::string text;             // text: the text to type
    std::string startText;        // text: what was there when it started
    std::string buffer;           // text: the partial text handed to the setter

    // Sequences.
    std::vector<SequenceItem> items;
    float lastInsertAt = 0;
    float sequencePosition = -1; // where the children were last driven to; -1 before the first run
    int sequenceCycle = -1;
};

// The common curves inline, the rest through the full table.
inline float QuickEase(Ease ease, float t, float overshoot, float period) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InQuad:
        return t * t;
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    default:
        return Evaluate(ease, t, overshoot, period);
    }
}

struct Chunk {
    Slot slots[ChunkSize];
};

struct HotChunk {
    Hot hot[ChunkSize];
};

} // namespace Engine::Tween::Detail
