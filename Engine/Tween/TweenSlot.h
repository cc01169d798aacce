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

struct Slot {
    // Read every frame by the fast path: the first 64 bytes, then the setter in the next line.
    SlotState state = SlotState::Free;
    ValueKind kind = ValueKind::None;
    bool paused = false;
    bool realTime = false;
    // Set while a plain value tween is inside a loop and nothing but its setter has to run; cleared
    // by anything that changes the timing or adds an update callback.
    bool fast = false;
    bool hasToken = false;
    bool snapping = false;
    bool cycleBackward = false;
    Ease ease = Ease::OutQuad;
    float position = 0;   // time since creation (or since the sequence reached it), delay included
    float cycleStart = 0; // position at which the current loop began
    float duration = 0;
    float cycleIncrement = 0;
    float inverseDuration = 0;
    float start[4] = {0, 0, 0, 0};
    float change[4] = {0, 0, 0, 0};
    ValueSetter setter;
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

} // namespace Engine::Tween::Detail
