/*
 * Owns the pooled storage of tweens and sequences and drives them frame by frame. The Spec
 * functions fill a CreateRequest, Create copies it into a slot taken from a free list, and the
 * slot's Hot record joins the active list that Update walks. Update tries QuickStep on the Hot
 * record first and falls back to Step, which moves the position through Goto and ends finished
 * tweens. Ending happens in two stages: MarkDead makes old handles stale at once, while FreeSlot
 * returns the storage later, during a sweep in Update or Compact. The delay matters because a kill
 * can come from a callback that is stored in the very slot being killed.
 */
#include "Engine/Tween/Manager.h"

#include "Engine/Core/Log.h"
#include "Engine/Tween/TweenSlot.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace Engine::Tween {

using namespace Detail;

namespace {

// Small per-slot reserves so that paths and shakes of ordinary length reuse storage.
constexpr std::size_t ReservedPoints = 16;
constexpr std::size_t ReservedSequenceItems = 8;
constexpr std::size_t PrefetchAhead = 8;

// Only the first count floats of end are copied, so the others keep the defaults of CreateRequest.
// The count must not exceed 4, the number of components Create carries over.
CreateRequest Request(ValueKind kind, const float* end, int count, float duration) {
    CreateRequest request;
    request.kind = kind;
    std::copy(end, end + count, request.end);
    request.duration = duration;
    return request;
}

} // namespace

// Capacities below 1 are raised to 1, so both pools start with at least one chunk. Grow adds whole
// chunks, so a pool can start larger than asked: if ChunkSize were 64, a capacity of 100 would
// give 128 slots. These first chunks pass false for report because filling the reserve is not an
// overrun.
Manager::Manager(int tweenCapacity_, int sequenceCapacity_)
    : tweenCapacity(std::max(tweenCapacity_, 1)), sequenceCapacity(std::max(sequenceCapacity_, 1)) {
    active.reserve(static_cast<std::size_t>(tweenCapacity + sequenceCapacity));
    freeTweens.reserve(static_cast<std::size_t>(tweenCapacity));
    freeSequences.reserve(static_cast<std::size_t>(sequenceCapacity));
    while (freeSequences.size() < static_cast<std::size_t>(sequenceCapacity))
        Grow(true, false);
    while (freeTweens.size() < static_cast<std::size_t>(tweenCapacity))
        Grow(false, false);
    std::random_device device;
    SetRandomSeed(device());
}

// Tweens still running are dropped without OnKill. A Handle keeps a plain pointer to its Manager,
// so no handle may be used after this.
Manager::~Manager() = default;

// Does no range check: id must be below slotCount. Id ChunkSize + 3, for example, is slot 3 of
// chunk 1. Each chunk is a separate allocation, so a Slot reference stays valid when a callback
// creates tweens and the pool grows.
Slot& Manager::At(std::uint32_t id) const {
    return chunks[id / ChunkSize]->slots[id % ChunkSize];
}

// Turns a handle's index and generation into a slot, or null once the handle is stale. The
// generation test rejects a slot that has been reused, and the state test rejects one that is dead
// or free.
Slot* Manager::Resolve(std::uint32_t id, std::uint32_t generation) const {
    if (id >= slotCount)
        return nullptr;
    Slot& slot = At(id);
    return slot.generation == generation && slot.state == SlotState::Active ? &slot : nullptr;
}

// Adds one chunk of slots to the tween or the sequence pool. Past the reserved capacity this is the
// only allocation a running screen can cause, so it is reported once.
void Manager::Grow(bool sequence, bool report) {
    std::vector<std::uint32_t>& list = sequence ? freeSequences : freeTweens;
    // Each pool has its own flag, so tweens and sequences can each give one warning.
    bool& warned = sequence ? warnedSequenceGrowth : warnedTweenGrowth;
    if (report && !warned) {
        warned = true;
        Log::Warning(
            std::string("[Tween] More than ") + std::to_string(sequence ? sequenceCapacity : tweenCapacity) +
            (sequence ? " sequences" : " tweens") + " at once: the pool grows beyond its reserved size");
    }
    chunks.push_back(std::make_unique<Chunk>());
    hotChunks.push_back(std::make_unique<HotChunk>());
    std::uint32_t first = slotCount;
    slotCount += ChunkSize;
    for (std::uint32_t k = 0; k < ChunkSize; ++k) {
        Slot& slot = chunks.back()->slots[k];
        // The Hot record carries its slot's id because the active list holds Hot pointers, and the
        // id is the way back to the Slot.
        slot.hot = &hotChunks.back()->hot[k];
        slot.hot->id = first + k;
        if (sequence) {
            // A sequence slot gets its kind here and NewSequence does not set it again. FreeSlot
            // relies on it to pick the right free list, so it must survive reuse.
            slot.kind = ValueKind::Sequence;
            slot.items.reserve(ReservedSequenceItems);
        } else {
            slot.points.reserve(ReservedPoints);
        }
    }
    // Lowest ids are handed out first.
    for (std::uint32_t k = ChunkSize; k-- > 0;)
        list.push_back(first + k);
}

// Takes the id from the back of the list, which is why Grow pushes a chunk's ids in descending
// order. The slot still holds leftovers of its last use, so the caller has to initialise the
// fields it needs.
std::uint32_t Manager::Allocate(bool sequence) {
    std::vector<std::uint32_t>& list = sequence ? freeSequences : freeTweens;
    if (list.empty())
        Grow(sequence);
    std::uint32_t id = list.back();
    list.pop_back();
    return id;
}

// Returns a slot to its pool and drops its callables with whatever they captured. It must not run
// while one of the slot's own callbacks is executing, since that would destroy the running
// callable. Containers are cleared rather than replaced so that their reserved storage serves the
// next tween.
void Manager::FreeSlot(std::uint32_t id) {
    Slot& slot = At(id);
    // The tweens of a sequence are freed with it, as they have no entry of their own in the active
    // list that a sweep could find. A nested sequence frees its own items the same way.
    for (const SequenceItem& item : slot.items)
        FreeSlot(item.id);
    slot.items.clear();
    bool sequence = slot.kind == ValueKind::Sequence;
    ++slot.generation;
    slot.state = SlotState::Free;
    slot.hot->fast = false;
    slot.hot->token = nullptr;
    slot.hot->setter.Reset();
    slot.getter.Reset();
    slot.token.reset();
    slot.target = nullptr;
    slot.onStart.Reset();
    slot.onUpdate.Reset();
    slot.onStepComplete.Reset();
    slot.onComplete.Reset();
    slot.onKill.Reset();
    slot.onWaypoint.Reset();
    slot.points.clear();
    slot.distances.clear();
    slot.text.clear();
    slot.startText.clear();
    slot.buffer.clear();
    (sequence ? freeSequences : freeTweens).push_back(id);
}

// Takes a slot out of the active list without freeing it. It leaves a null hole instead of
// erasing, so indexes held by a loop over the list stay valid; those loops therefore test for
// null, and the next sweep closes the hole.
void Manager::Unlist(std::uint32_t id) {
    for (std::size_t i = active.size(); i-- > 0;)
        if (active[i] && active[i]->id == id) {
            active[i] = nullptr;
            return;
        }
}

// Frees dead slots and closes holes in place, keeping the order. Because kept never passes i, no
// unread entry is overwritten. It shifts entries, so it must not run inside another loop over the
// list.
void Manager::Compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active.size(); ++i) {
        Hot* entry = active[i];
        if (!entry)
            continue;
        if (At(entry->id).state == SlotState::Dead) {
            FreeSlot(entry->id);
            continue;
        }
        active[kept++] = entry;
    }
    active.resize(kept);
}

Handle Manager::Create(const CreateRequest& request, ValueGetter getter, ValueSetter setter) {
    std::uint32_t id = Allocate(false);
    Slot& s = At(id);
    s.state = SlotState::Active;
    s.kind = request.kind;
    s.started = s.paused = s.realTime = s.nested = s.hasToken = false;
    s.snapping = request.snapping;
    // These kinds ignore the manager's default easing. For the others the default is copied now,
    // so a later SetDefaultEase does not affect tweens that already exist.
    bool linearByNature =
        request.kind == ValueKind::None || request.kind == ValueKind::Text || request.kind == ValueKind::Shake;
    s.ease = linearByNature ? Ease::Linear : defaultEase;
    s.overshoot = linearByNature ? DefaultOvershoot : defaultOvershoot;
    s.period = linearByNature ? 0 : defaultPeriod;
    s.loopType = LoopType::Restart;
    s.loops = 1;
    s.completedLoops = 0;
    s.delay = 0;
    s.duration = std::max(request.duration, 0.0f);
    s.hot->position = 0;
    // The fields QuickStep reads, such as cycleStart and change, are not filled here, so the flag
    // must stay false until they are.
    s.hot->fast = false;
    std::copy(request.start, request.start + 4, s.start);
    std::copy(request.end, request.end + 4, s.end);
    std::fill(s.change, s.change + 4, 0.0f);
    s.fixedStart = request.fixedStart;
    s.relative = s.from = s.speedBased = false;
    s.fadeOut = request.fadeOut;
    s.rotateMode = request.rotateMode;
    s.jumpPower = request.jumpPower;
    // Jump and vibrato counts of zero or less become 1, and randomness is held between 0 and 180.
    s.numJumps = std::max(request.numJumps, 1);
    s.vibrato = std::max(request.vibrato, 1);
    s.randomness = std::clamp(request.randomness, 0.0f, 180.0f);
    s.lastWaypoint = -1;
    s.pathCycle = -1;
    s.typedLetters = -1;
    s.letterCount = 0;
    s.target = nullptr;
    s.parent = NoSlot;
    s.getter = std::move(getter);
    s.hot->setter = std::move(setter);
    // The request only points at the caller's waypoints, so they are copied into the slot.
    if (request.kind == ValueKind::Path)
        s.points.assign(request.points, request.points + request.pointCount);
    if (request.kind == ValueKind::Text)
        s.text.assign(request.text);
    active.push_back(s.hot);
    return Handle(this, id, s.generation);
}

// A tween without getter or setter, whose OnComplete does the work. A plain Kill before the delay
// ends therefore cancels the call, while Complete runs it early.
Handle Manager::DelayedCall(float delay, Callback callback, bool realTime) {
    Handle handle = Create(CreateRequest{}, {}, {});
    handle.SetDelay(delay).SetUpdate(realTime).OnComplete(std::move(callback));
    return handle;
}

Sequence Manager::NewSequence() {
    std::uint32_t id = Allocate(true);
    Slot& s = At(id);
    s.state = SlotState::Active;
    s.started = s.paused = s.realTime = s.nested = s.hasToken = s.snapping = false;
    s.hot->fast = false;
    s.ease = Ease::Linear;
    s.overshoot = DefaultOvershoot;
    s.period = 0;
    s.loopType = LoopType::Restart;
    s.loops = 1;
    s.completedLoops = 0;
    s.delay = s.duration = s.hot->position = 0;
    s.relative = s.from = s.speedBased = false;
    s.target = nullptr;
    s.parent = NoSlot;
    s.lastInsertAt = 0;
    s.sequencePosition = -1;
    s.sequenceCycle = -1;
    active.push_back(s.hot);
    return Sequence(this, id, s.generation);
}

namespace {

// One frame of a plain value tween inside its current loop: no loop boundary, no callbacks, so only
// the value and the setter, all read from the dense array. Anything else (or a destroyed target)
// takes the full path.
inline bool QuickStep(Hot& h, float delta) {
    float position = h.position + delta;
    float t = (position - h.cycleStart) * h.inverseDuration;
    if (!(t >= 0 && t < 1) || (h.token && !h.token->alive)) [[unlikely]]
        return false;
    h.position = position;
    // Time is mirrored before easing, so a backward loop retraces the same curve: t of 0.25 is
    // eased as 0.75.
    if (h.backward)
        t = 1 - t;
    float e = QuickEase(h.ease, t, h.overshoot, h.period);
    if (h.plainFloat) [[likely]] {
        float v = h.start[0] + h.change[0] * e;
        h.setter(&v);
        return true;
    }
    float v[4];
    for (int k = 0; k < 4; ++k) {
        v[k] = h.start[k] + h.change[k] * e;
        if (h.snapping)
            v[k] = std::round(v[k]);
    }
    // The setter receives an untyped address, so the object built here must be of the type that
    // the setter for this kind expects. Kinds not listed are passed as a Color.
    switch (h.kind) {
    case ValueKind::Float:
        h.setter(&v[0]);
        break;
    case ValueKind::Vector2: {
        Vector2 value{v[0], v[1]};
        h.setter(&value);
        break;
    }
    case ValueKind::Vector3: {
        Vector3 value{v[0], v[1], v[2]};
        h.setter(&value);
        break;
    }
    default: {
        Color value{v[0], v[1], v[2], v[3]};
        h.setter(&value);
        break;
    }
    }
    return true;
}

} // namespace

// Advances the active list and compacts it in the same pass. Callbacks may append to the list and
// make it reallocate, so entries are reached by index and count is taken once at the start.
void Manager::Update(float gameDelta, float realDelta) {
    updating = true;
    std::size_t count = active.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Hot* entry = active[i];
        if (!entry)
            continue;
        // This branch tests neither paused nor dead, so fast must be false for such tweens. If the
        // setter kills its own tween, the entry is still kept for now and the next Update frees
        // it.
        if (entry->fast && QuickStep(*entry, entry->realTime ? realDelta : gameDelta)) [[likely]] {
            active[kept++] = entry;
            continue;
        }
        std::uint32_t id = entry->id;
        Slot& s = At(id);
        if (s.state == SlotState::Active && !s.paused)
            Step(id, s.realTime ? realDelta : gameDelta);
        if (s.state == SlotState::Dead) {
            FreeSlot(id);
            continue;
        }
        active[kept++] = entry;
    }
    // Tweens created by callbacks during this update wait for the next one.
    for (std::size_t i = count; i < active.size(); ++i) {
        Hot* entry = active[i];
        if (!entry)
            continue;
        if (At(entry->id).state == SlotState::Dead) {
            FreeSlot(entry->id);
            continue;
        }
        active[kept++] = entry;
    }
    active.resize(kept);
    updating = false;
}

void Manager::Step(std::uint32_t id, float delta) {
    Slot& s = At(id);
    if (s.hasToken && !IsAlive(s.token)) {
        MarkDead(s); // safe mode: the target is gone, nothing more is called
        return;
    }
    bool complete = Goto(id, s.hot->position + delta);
    // A callback inside Goto may already have killed the tween; the state test then keeps OnKill
    // from firing a second time. Endless tweens have negative loops and never end here.
    if (complete && s.state == SlotState::Active && s.loops > 0 && s.completedLoops >= s.loops) {
        Fire(s, Hook::Kill);
        MarkDead(s);
    }
}

// Raising the generation makes every existing handle stale immediately, although the storage stays
// until a sweep. No callback is fired, so callers that want OnKill call Fire first. The items of a
// sequence die with it.
void Manager::MarkDead(Slot& slot) {
    if (slot.state != SlotState::Active)
        return;
    slot.state = SlotState::Dead;
    slot.hot->fast = false;
    ++slot.generation;
    for (const SequenceItem& item : slot.items)
        MarkDead(At(item.id));
}

void Manager::KillSlot(std::uint32_t id, bool complete) {
    Slot& s = At(id);
    if (s.state != SlotState::Active)
        return;
    if (s.nested) {
        Log::Warning("[Tween] A tween inside a sequence cannot be killed on its own: kill the sequence");
        return;
    }
    if (s.hasToken && !IsAlive(s.token)) {
        MarkDead(s);
        return;
    }
    if (complete) {
        // After 3 completed loops, for example, loops becomes 4, which gives the jump below an end
        // to reach.
        if (s.loops < 0)
            s.loops = s.completedLoops + 1; // an endless tween completes at the end of its current loop
        constexpr float FarFuture = 1e30f;
        Goto(id, FarFuture);
        // Callbacks run by the jump may have killed this tween already, in which case OnKill must
        // not run again.
        if (s.state != SlotState::Active)
            return;
    }
    Fire(s, Hook::Kill);
    MarkDead(s);
}

// The count is taken first, so tweens created by callbacks during the loop are left running. The
// second bound covers a list that shrinks meanwhile.
int Manager::KillAll(bool complete) {
    int killed = 0;
    std::size_t count = active.size();
    for (std::size_t i = 0; i < count && i < active.size(); ++i) {
        if (!active[i])
            continue;
        std::uint32_t id = active[i]->id;
        if (At(id).state != SlotState::Active)
            continue;
        KillSlot(id, complete);
        ++killed;
    }
    // Compact shifts entries and destroys callables, so when freeing is not allowed the dead slots
    // wait for the next Update.
    if (CanFreeNow())
        Compact();
    return killed;
}

// A null target matches nothing, otherwise it would hit the tweens that never had a target set.
// Dead entries stay in the list until the next sweep.
int Manager::Kill(const void* target, bool complete) {
    if (!target)
        return 0;
    int killed = 0;
    for (std::size_t i = 0; i < active.size(); ++i) {
        if (!active[i])
            continue;
        std::uint32_t id = active[i]->id;
        Slot& s = At(id);
        if (s.state == SlotState::Active && s.target == target) {
            KillSlot(id, complete);
            ++killed;
        }
    }
    return killed;
}

int Manager::ActiveCount() const {
    int count = 0;
    for (const Hot* entry : active)
        if (entry && At(entry->id).state == SlotState::Active)
            ++count;
    return count;
}

int Manager::PoolSize() const {
    return static_cast<int>(slotCount);
}

// Discards the tweens without OnKill or completion and restores the default easing. The random
// state is left as it is.
void Manager::Reset() {
    for (const Hot* entry : active)
        if (entry)
            MarkDead(At(entry->id));
    if (CanFreeNow())
        Compact();
    defaultEase = Ease::OutQuad;
    defaultOvershoot = DefaultOvershoot;
    defaultPeriod = 0;
}

void Manager::SetDefaultEase(Ease ease, float overshootOrAmplitude, float period) {
    // Unset names no curve of its own, so it selects the same easing that Reset restores.
    defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease;
    defaultOvershoot = overshootOrAmplitude;
    defaultPeriod = period;
}

void Manager::SetRandomSeed(std::uint32_t seed) {
    // Xorshift can never leave a state of zero, so a zero seed is replaced by a fixed nonzero one.
    randomState = seed ? seed : 0x2545F491u;
}

float Manager::NextRandom() {
    // xorshift32: cheap, seedable, plenty for shake directions.
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result is at least 0 and
    // strictly below 1. A state of 0x80000000 gives 8388608 / 16777216 = 0.5.
    return static_cast<float>(randomState >> 8) / 16777216.0f;
}

void Manager::Fire(Slot& slot, Hook hook) {
    Callback* callback = nullptr;
    switch (hook) {
    case Hook::Start:
        callback = &slot.onStart;
        break;
    case Hook::Update:
        callback = &slot.onUpdate;
        break;
    case Hook::StepComplete:
        callback = &slot.onStepComplete;
        break;
    case Hook::Complete:
        callback = &slot.onComplete;
        break;
    case Hook::Kill:
        callback = &slot.onKill;
        break;
    }
    if (!*callback)
        return;
    // A depth rather than a flag, because a callback can kill another tween and so fire that
    // tween's OnKill. The depth is then 2 and returns to 1, not 0, while the outer callback is
    // still running.
    ++callbackDepth;
    (*callback)();
    --callbackDepth;
}

void Manager::FireWaypoint(Slot& slot, int waypoint) {
    if (!slot.onWaypoint)
        return;
    ++callbackDepth;
    slot.onWaypoint(waypoint);
    --callbackDepth;
}

CreateRequest Manager::ValueSpec(ValueKind kind, float end, float duration) {
    return Request(kind, &end, 1, duration);
}

CreateRequest Manager::ValueSpec(ValueKind kind, Vector2 end, float duration) {
    float v[4];
    ToFloats(end, v);
    return Request(kind, v, 2, duration);
}

CreateRequest Manager::ValueSpec(ValueKind kind, Vector3 end, float duration) {
    float v[4];
    ToFloats(end, v);
    return Request(kind, v, 3, duration);
}

CreateRequest Manager::ValueSpec(ValueKind kind, Color end, float duration) {
    float v[4];
    ToFloats(end, v);
    return Request(kind, v, 4, duration);
}

CreateRequest Manager::ValueSpec(ValueKind kind, Quaternion end, float duration) {
    float v[4];
    // Normalized so that the end value is a unit quaternion even if the caller's is not.
    ToFloats(end.Normalized(), v);
    return Request(kind, v, 4, duration);
}

// The end stays as three Euler angles rather than a quaternion, with the mode carried beside them.
CreateRequest Manager::RotateSpec(Vector3 endEuler, float duration, RotateMode mode) {
    CreateRequest request = ValueSpec(ValueKind::Rotation, endEuler, duration);
    request.rotateMode = mode;
    return request;
}

CreateRequest Manager::FloatSpec(float from, float to, float duration) {
    CreateRequest request = ValueSpec(ValueKind::Float, to, duration);
    request.start[0] = from;
    // Marks the start as given by the caller instead of leaving it to be read from the target.
    request.fixedStart = true;
    return request;
}

CreateRequest Manager::JumpSpec(Vector3 end, float power, int jumps, float duration) {
    CreateRequest request = ValueSpec(ValueKind::Jump, end, duration);
    request.jumpPower = power;
    request.numJumps = jumps;
    return request;
}

// The request borrows the waypoints, so they must stay alive until Create has copied them.
CreateRequest Manager::PathSpec(std::span<const Vector3> waypoints, float duration) {
    CreateRequest request;
    request.kind = ValueKind::Path;
    request.duration = duration;
    request.points = waypoints.data();
    request.pointCount = waypoints.size();
    return request;
}

CreateRequest Manager::ShakeSpec(float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
                              bool fadeOut) {
    // The strength travels in the request's end value, one component per axis.
    CreateRequest request = ValueSpec(ValueKind::Shake, strength, duration);
    request.vibrato = vibrato;
    request.randomness = randomness;
    request.snapping = snapping;
    request.fadeOut = fadeOut;
    return request;
}

CreateRequest Manager::TextSpec(std::string_view text, float duration) {
    CreateRequest request;
    request.kind = ValueKind::Text;
    request.duration = duration;
    request.text = text;
    return request;
}

} // namespace Engine::Tween
