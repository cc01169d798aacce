#pragma once
// Handles to running tweens and sequences. A handle is an index into the manager's pool plus the
// generation of the tween it was made for: once that tween has finished or been killed its slot
// moves on, and every call through the old handle quietly does nothing (IsActive() is false).

#include "Engine/Core/LifeToken.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/TweenTypes.h"

#include <cstdint>
#include <string_view>

namespace Engine::Tween {

class Manager;

class Handle {
public:
    Handle() = default;

    // The tween exists: waiting for its delay, running or paused. False after completion or kill.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Owned by a sequence (the sequence drives it; kill the sequence instead).
    bool IsNested() const;

    Handle& SetEase(Ease ease, float overshootOrAmplitude = DefaultOvershoot, float period = 0);
    // By the curve's name from designer data; an unknown name logs a warning and keeps the easing.
    Handle& SetEase(std::string_view name);
    Handle& SetDelay(float seconds);
    // loops: how many times to run (-1 for ever; 0 counts as 1).
    Handle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: real (unscaled) time; false: game time, frozen while the time scale is 0.
    Handle& SetUpdate(bool realTime);
    // Identity for Kill(target) and, with a token, safe mode: once the token says the object is gone
    // the tween is dropped without another setter call or callback.
    Handle& SetTarget(const void* target, LifeTokenPtr token = {});
    // The end value is an offset from the start value read when the tween starts.
    Handle& SetRelative(bool relative = true);
    // Run from the end value (or current + end value when relative) back to the current value.
    Handle& From(bool relative = false);
    // The duration given at creation is a speed in units per second; the real duration follows
    // from the distance once the start value is known. Not available inside sequences.
    Handle& SetSpeedBased(bool speedBased = true);
    // Round every value to whole units before it is set.
    Handle& SetSnapping(bool snapping = true);

    Handle& OnStart(Callback callback);        // once, when the delay is over and start values are read
    Handle& OnUpdate(Callback callback);       // after every change of the value
    Handle& OnStepComplete(Callback callback); // at the end of every loop
    Handle& OnComplete(Callback callback);     // when all loops are done (never on kill)
    Handle& OnKill(Callback callback);         // when the tween is removed, completed or killed
    // Path tweens: 0 when the tween starts at its first point, k when it reaches waypoint k.
    Handle& OnWaypointChange(WaypointCallback callback);

    // Stop and discard. With complete = true it first jumps to the end and runs OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();
    // Back to the start (the delay runs again), playing.
    void Restart();

    float Duration(bool includeLoops = true) const; // -1 when looping for ever
    float Elapsed(bool includeLoops = true) const;  // time since the delay ended
    int CompletedLoops() const;
    const void* Target() const;
    Manager* Owner() const { return manager; }

    bool operator==(const Handle&) const = default;

protected:
    friend class Manager;
    Handle(Manager* owner, std::uint32_t index_, std::uint32_t generation_)
        : manager(owner), index(index_), generation(generation_) {}

    Manager* manager = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

// A timeline of tweens. Build it before it starts (at the next update): additions after that are
// refused with a warning. Added tweens become the sequence's own; their delays become gaps in the
// timeline and endless loops count as one loop. A sequence's default easing is Linear.
class Sequence : public Handle {
public:
    Sequence() = default;

    Sequence& Append(Handle tween);           // after everything so far
    Sequence& Join(Handle tween);             // at the start of the last tween, callback or interval added
    Sequence& Insert(float at, Handle tween); // at a time from the start
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float at, Callback callback);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds); // moves everything later

private:
    friend class Manager;
    using Handle::Handle;
};

} // namespace Engine::Tween
