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
    // Read every frame: kept together at the front.
    std::uint32_t generation = 1;
    SlotState state = SlotState::Free;
    ValueKind kind = ValueKind::None;
    bool started = false;
    bool paused = false;
    bool realTime = false;
    bool nested = false;
    bool hasToken = false;
    bool snapping = false;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int completedLoops = 0;
    float delay = 0;
    float duration = 0;
    float position = 0; // time since creation (or since the sequence reached it), delay included
    float overshoot = DefaultOvershoot;
    float period = 0;
    float start[4] = {0, 0, 0, 0};
    float change[4] = {0, 0, 0, 0};
    ValueSetter setter;
    LifeTokenPtr token;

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

struct Chunk {
    Slot slots[ChunkSize];
};

} // namespace Engine::Tween::Detail
