/*
 * Implements the chained calls that configure and control a tween, and the building of sequences.
 * A handle holds only a manager, an index and a generation; each call resolves them to a slot and
 * quietly does nothing, or returns a neutral value, when the tween is gone. Sequence calls work
 * out a start time and hand over to AdoptChild, which checks the child, makes it nested and files
 * it in the sequence's sorted item list. A sequence must be built before it starts, since later
 * additions are refused with a warning.
 */
#include "Engine/Tween/Handle.h"

#include "Engine/Core/Log.h"
#include "Engine/Tween/Manager.h"
#include "Engine/Tween/TweenSlot.h"

#include <algorithm>
#include <string>

namespace Engine::Tween {

using namespace Detail;

// Resolving goes through the manager, which owns the pool; a stale or empty handle finds nothing.
#define TWEEN_SLOT_OR(result)                                                                                \
    Slot* s = manager ? manager->Resolve(index, generation) : nullptr;                                       \
    if (!s)                                                                                                  \
        return result;

// Changing a tween through its handle takes it off the fast path until its next full step, which
// copies the new values.
#define TWEEN_SLOT_CHANGE_OR(result)                                                                         \
    TWEEN_SLOT_OR(result)                                                                                    \
    s->hot->fast = false;

bool Handle::IsActive() const {
    TWEEN_SLOT_OR(false);
    return true;
}

// Looks at the pause flag alone, so a tween still waiting out its delay counts as playing.
bool Handle::IsPlaying() const {
    TWEEN_SLOT_OR(false);
    return !s->paused;
}

bool Handle::IsNested() const {
    TWEEN_SLOT_OR(false);
    return s->nested;
}

Handle& Handle::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    TWEEN_SLOT_CHANGE_OR(*this);
    // Copies the manager's defaults as they are now and ignores the other two arguments; changing
    // the defaults later does not affect this tween.
    if (ease == Ease::Unset) {
        s->ease = manager->defaultEase;
        s->overshoot = manager->defaultOvershoot;
        s->period = manager->defaultPeriod;
    } else {
        s->ease = ease;
        s->overshoot = overshootOrAmplitude;
        s->period = period;
    }
    return *this;
}

Handle& Handle::SetEase(std::string_view name) {
    // The plain lookup is enough, because the other SetEase clears the fast flag when a value
    // really changes.
    TWEEN_SLOT_OR(*this);
    if (auto ease = ParseEase(name))
        return SetEase(*ease);
    Log::Warning("[Tween] Unknown easing \"" + std::string(name) + "\": keeping " +
                 std::string(EaseName(s->ease)));
    return *this;
}

Handle& Handle::SetDelay(float seconds) {
    TWEEN_SLOT_CHANGE_OR(*this);
    s->delay = std::max(seconds, 0.0f);
    return *this;
}

Handle& Handle::SetLoops(int loops, LoopType type) {
    TWEEN_SLOT_CHANGE_OR(*this);
    // Any negative count is stored as -1, meaning endless, and 0 becomes 1. Duration and
    // AdoptChild test for the negative value.
    s->loops = loops < 0 ? -1 : std::max(loops, 1);
    s->loopType = type;
    return *this;
}

Handle& Handle::SetUpdate(bool realTime) {
    TWEEN_SLOT_CHANGE_OR(*this);
    s->realTime = realTime;
    return *this;
}

Handle& Handle::SetTarget(const void* target, LifeTokenPtr token) {
    TWEEN_SLOT_CHANGE_OR(*this);
    s->target = target;
    s->token = std::move(token);
    // Read from the slot because the parameter has been moved from. Calling without a token also
    // drops an earlier one.
    s->hasToken = static_cast<bool>(s->token);
    return *this;
}

Handle& Handle::SetRelative(bool relative) {
    TWEEN_SLOT_CHANGE_OR(*this);
    s->relative = relative;
    return *this;
}

Handle& Handle::From(bool relative) {
    TWEEN_SLOT_CHANGE_OR(*this);
    s->from = true;
    // Overwrites what SetRelative stored, so when both are used the later call wins.
    s->relative = relative;
    return *this;
}

Handle& Handle::SetSpeedBased(bool speedBased) {
    TWEEN_SLOT_CHANGE_OR(*this);
    // The sequence fixed this child's length when it was added, so a duration derived from speed
    // would no longer fit. Turning the option off is still accepted.
    if (s->nested && speedBased) {
        Log::Warning("[Tween] Speed-based tweens cannot run inside a sequence: the duration stays as given");
        return *this;
    }
    s->speedBased = speedBased;
    return *this;
}

Handle& Handle::SetSnapping(bool snapping) {
    TWEEN_SLOT_CHANGE_OR(*this);
    s->snapping = snapping;
    return *this;
}

Handle& Handle::OnStart(Callback callback) {
    TWEEN_SLOT_OR(*this);
    s->onStart = std::move(callback);
    return *this;
}

Handle& Handle::OnUpdate(Callback callback) {
    // The one callback setter that clears the fast flag, so that the next step is a full one and
    // picks up the new callback.
    TWEEN_SLOT_CHANGE_OR(*this);
    s->onUpdate = std::move(callback);
    return *this;
}

Handle& Handle::OnStepComplete(Callback callback) {
    TWEEN_SLOT_OR(*this);
    s->onStepComplete = std::move(callback);
    return *this;
}

Handle& Handle::OnComplete(Callback callback) {
    TWEEN_SLOT_OR(*this);
    s->onComplete = std::move(callback);
    return *this;
}

Handle& Handle::OnKill(Callback callback) {
    TWEEN_SLOT_OR(*this);
    s->onKill = std::move(callback);
    return *this;
}

Handle& Handle::OnWaypointChange(WaypointCallback callback) {
    TWEEN_SLOT_OR(*this);
    s->onWaypoint = std::move(callback);
    return *this;
}

void Handle::Kill(bool complete) {
    // The empty macro argument turns the early exit into a plain return, as a void method needs.
    TWEEN_SLOT_CHANGE_OR();
    manager->KillSlot(index, complete);
}

void Handle::Pause() {
    TWEEN_SLOT_CHANGE_OR();
    s->paused = true;
}

void Handle::Play() {
    // Leaves the fast flag alone: Pause already cleared it.
    TWEEN_SLOT_OR();
    s->paused = false;
}

void Handle::Restart() {
    TWEEN_SLOT_CHANGE_OR();
    manager->RestartSlot(index);
}

float Handle::Duration(bool includeLoops) const {
    TWEEN_SLOT_OR(0.0f);
    if (!includeLoops)
        return s->duration;
    // -1 stands for endless. The delay is not counted: 0.5 seconds with 3 loops gives 1.5.
    return s->loops < 0 ? -1.0f : s->duration * static_cast<float>(s->loops);
}

float Handle::Elapsed(bool includeLoops) const {
    TWEEN_SLOT_OR(0.0f);
    // The stored position includes the delay. With delay 1, duration 2, position 6 and 2 completed
    // loops, the total is 5 and the time within the current loop is 5 - 4 = 1.
    float local = std::max(s->hot->position - s->delay, 0.0f);
    if (includeLoops || s->duration <= 0)
        return local;
    return local - s->duration * static_cast<float>(s->completedLoops);
}

int Handle::CompletedLoops() const {
    TWEEN_SLOT_OR(0);
    return s->completedLoops;
}

const void* Handle::Target() const {
    TWEEN_SLOT_OR(nullptr);
    return s->target;
}

#define SEQUENCE_SLOT()                                                                                      \
    Slot* s = manager ? manager->Resolve(index, generation) : nullptr;                                       \
    if (!s || s->kind != ValueKind::Sequence)                                                                \
        return *this;

Sequence& Sequence::Append(Handle tween) {
    SEQUENCE_SLOT();
    // The current duration is the end of the sequence. Appending tweens of 1 and 2 seconds puts
    // them at 0 and 1 and makes the duration 3.
    manager->AdoptChild(index, tween, s->duration);
    return *this;
}

Sequence& Sequence::Join(Handle tween) {
    SEQUENCE_SLOT();
    // Starts level with the latest addition, whether that was a tween, a callback or an interval.
    // After the two appends of 1 and 2 seconds, a joined tween starts at 1.
    manager->AdoptChild(index, tween, s->lastInsertAt);
    return *this;
}

Sequence& Sequence::Insert(float at, Handle tween) {
    SEQUENCE_SLOT();
    manager->AdoptChild(index, tween, std::max(at, 0.0f));
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    SEQUENCE_SLOT();
    manager->AddCallback(index, std::move(callback), s->duration);
    return *this;
}

Sequence& Sequence::InsertCallback(float at, Callback callback) {
    SEQUENCE_SLOT();
    manager->AddCallback(index, std::move(callback), std::max(at, 0.0f));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    SEQUENCE_SLOT();
    if (s->started) {
        Log::Warning("[Tween] Sequence already running: interval not added");
        return *this;
    }
    // A Join after this starts together with the interval, not after it.
    s->lastInsertAt = s->duration;
    s->duration += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    SEQUENCE_SLOT();
    if (s->started) {
        Log::Warning("[Tween] Sequence already running: interval not added");
        return *this;
    }
    seconds = std::max(seconds, 0.0f);
    // Shifting each item by the same amount keeps the list sorted. Items at 0 and 1 with 0.5
    // prepended move to 0.5 and 1.5.
    for (SequenceItem& item : s->items)
        item.start += seconds;
    s->lastInsertAt = 0;
    s->duration += seconds;
    return *this;
}

// Returns false with a warning when the child is refused. Those checks all come before the first
// change, so a refusal leaves both tweens as they were.
bool Manager::AdoptChild(std::uint32_t sequenceId, const Handle& child, float at) {
    Slot& sequence = At(sequenceId);
    // An index means something only in its own manager's pool, so the managers are compared before
    // resolving.
    Slot* c = child.manager == this ? Resolve(child.index, child.generation) : nullptr;
    if (!c) {
        Log::Warning("[Tween] Sequence: the tween to add has already finished or belongs to another manager");
        return false;
    }
    if (c == &sequence || sequence.started) {
        Log::Warning(sequence.started ? "[Tween] Sequence already running: tween not added"
                                      : "[Tween] A sequence cannot contain itself");
        return false;
    }
    if (c->nested || c->started) {
        Log::Warning("[Tween] Sequence: the tween to add is already running or inside another sequence");
        return false;
    }
    // An endless child has no length: its -1 would make item.length negative below.
    if (c->loops < 0) {
        Log::Warning("[Tween] Sequence: an endless tween inside a sequence runs once");
        c->loops = 1;
    }
    if (c->speedBased) {
        Log::Warning("[Tween] Speed-based tweens cannot run inside a sequence: the duration stays as given");
        c->speedBased = false;
    }
    Unlist(child.index);
    c->nested = true;
    c->parent = sequenceId;
    c->paused = false;
    SequenceItem item;
    // The child's delay becomes part of its start and is then zeroed, or it would be waited out
    // twice. At 2 with delay 0.5, duration 1 and 3 loops, the item starts at 2.5, lasts 3 and ends
    // at 5.5.
    item.start = at + c->delay;
    item.length = c->duration * static_cast<float>(c->loops);
    item.id = child.index;
    c->delay = 0;
    // upper_bound places the item after others with the same start, so ties keep the order in
    // which they were added.
    auto place = std::upper_bound(sequence.items.begin(), sequence.items.end(), item.start,
                                  [](float start, const SequenceItem& other) { return start < other.start; });
    sequence.items.insert(place, item);
    sequence.duration = std::max(sequence.duration, item.start + item.length);
    // Stores the time before the delay, so a joined tween does not inherit this child's delay.
    sequence.lastInsertAt = at;
    // The sequence takes the first target any of its children brings, unless it already has one.
    if (!sequence.target)
        sequence.target = c->target;
    return true;
}

void Manager::AddCallback(std::uint32_t sequenceId, Callback callback, float at) {
    // Tested before Create, so a refused callback does not leave a new tween behind.
    if (At(sequenceId).started) {
        Log::Warning("[Tween] Sequence already running: callback not added");
        return;
    }
    // A callback is an ordinary child tween made from a default request, whose completion runs it;
    // this way it shares the ordering and bookkeeping of AdoptChild.
    Handle call = Create(CreateRequest{}, {}, {});
    call.OnComplete(std::move(callback));
    // A tween that was not adopted would otherwise stay in the manager outside the sequence.
    if (!AdoptChild(sequenceId, call, at))
        call.Kill();
}

} // namespace Engine::Tween
