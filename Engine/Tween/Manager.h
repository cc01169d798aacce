#pragma once
// The tween manager: owns every tween and sequence in a pool sized up front, and advances them once
// per frame. The engine drives Manager::Default(); tests build their own and pass explicit deltas.
//
// Start values are read when a tween begins to run (after its delay). Tweens run on game time
// unless SetUpdate(true) puts them on real time. A tween without a named easing uses the manager's
// default easing, OutQuad: the curve the app's motion was designed against.

#include "Engine/Tween/Handle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Tween {

namespace Detail {
struct Slot;
struct Hot;
struct Chunk;
struct HotChunk;
} // namespace Detail

class Manager {
public:
    static constexpr int DefaultTweenCapacity = 500;
    static constexpr int DefaultSequenceCapacity = 50;

    explicit Manager(int tweenCapacity = DefaultTweenCapacity,
                     int sequenceCapacity = DefaultSequenceCapacity);
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // The process-wide manager the engine updates every frame.
    static Manager& Default();

    // One frame: game-time tweens advance by gameDelta (0 while the time scale is 0), real-time
    // tweens by realDelta. Tweens created during the update start with the next one.
    void Update(float gameDelta, float realDelta);

    // Tweens of a property through its getter and setter (any callables: T() and void(T)).
    template <class G, class S> Handle To(G&& getter, S&& setter, float end, float duration) {
        return ToValue<float>(std::forward<G>(getter), std::forward<S>(setter), end, duration);
    }
    template <class G, class S> Handle To(G&& getter, S&& setter, Vector2 end, float duration) {
        return ToValue<Vector2>(std::forward<G>(getter), std::forward<S>(setter), end, duration);
    }
    template <class G, class S> Handle To(G&& getter, S&& setter, Vector3 end, float duration) {
        return ToValue<Vector3>(std::forward<G>(getter), std::forward<S>(setter), end, duration);
    }
    template <class G, class S> Handle To(G&& getter, S&& setter, Color end, float duration) {
        return ToValue<Color>(std::forward<G>(getter), std::forward<S>(setter), end, duration);
    }
    // Spherical interpolation between the current and the given rotation.
    template <class G, class S> Handle To(G&& getter, S&& setter, Quaternion end, float duration) {
        return ToValue<Quaternion>(std::forward<G>(getter), std::forward<S>(setter), end, duration);
    }

    // Rotation to Euler angles (degrees) through a Quaternion getter and setter.
    template <class G, class S>
    Handle Rotate(G&& getter, S&& setter, Vector3 endEuler, float duration,
                  RotateMode mode = RotateMode::Fast) {
        return Create(RotateSpec(endEuler, duration, mode),
                      Detail::MakeGetter<Quaternion>(std::forward<G>(getter)),
                      Detail::MakeSetter<Quaternion>(std::forward<S>(setter)));
    }

    // A plain number from `from` to `to`, handed to onValue on every update.
    template <class S> Handle Float(float from, float to, float duration, S&& onValue) {
        return Create(FloatSpec(from, to, duration), {}, Detail::MakeSetter<float>(std::forward<S>(onValue)));
    }

    // numJumps arcs of height jumpPower (along +y) while moving to `end`.
    template <class G, class S>
    Handle Jump(G&& getter, S&& setter, Vector3 end, float jumpPower, int numJumps, float duration) {
        return Create(JumpSpec(end, jumpPower, numJumps, duration),
                      Detail::MakeGetter<Vector3>(std::forward<G>(getter)),
                      Detail::MakeSetter<Vector3>(std::forward<S>(setter)));
    }

    // Straight legs from the current position through the waypoints, at constant speed along the path.
    template <class G, class S>
    Handle Path(G&& getter, S&& setter, std::span<const Vector3> waypoints, float duration) {
        return Create(PathSpec(waypoints, duration), Detail::MakeGetter<Vector3>(std::forward<G>(getter)),
                      Detail::MakeSetter<Vector3>(std::forward<S>(setter)));
    }

    // Random offsets around the current value (position, Euler rotation or scale), `vibrato` per
    // second, each within `randomness` degrees of the opposite of the last; fadeOut shrinks them to 0.
    template <class G, class S>
    Handle Shake(G&& getter, S&& setter, float duration, Vector3 strength, int vibrato = 10,
                 float randomness = 90, bool snapping = false, bool fadeOut = true) {
        return Create(ShakeSpec(duration, strength, vibrato, randomness, snapping, fadeOut),
                      Detail::MakeGetter<Vector3>(std::forward<G>(getter)),
                      Detail::MakeSetter<Vector3>(std::forward<S>(setter)));
    }

    // Types `text` letter by letter over the duration (Linear unless eased otherwise). Rich-text tags
    // (<color=red>, <b>, ...) appear whole, and tags still open are closed in every partial text.
    // Letters beyond the typed count still show the old text's letters.
    template <class G, class S> Handle Text(G&& getter, S&& setter, std::string_view text, float duration) {
        return Create(TextSpec(text, duration), Detail::MakeGetter<std::string>(std::forward<G>(getter)),
                      Detail::MakeSetter<std::string_view>(std::forward<S>(setter)));
    }

    // Calls `callback` after `delay` seconds; real time unless realTime is false.
    Handle DelayedCall(float delay, Callback callback, bool realTime = true);
    Sequence NewSequence();

    // Kill every tween (true: complete them first). Returns how many were killed.
    int KillAll(bool complete = false);
    // Kill the tweens (and sequences) whose target is `target`.
    int Kill(const void* target, bool complete = false);

    // Running top-level tweens and sequences (nested tweens not counted).
    int ActiveCount() const;
    // Slots in the pool, free or used: grows only past the reserved capacity.
    int PoolSize() const;

    // Drops every tween and sequence without a callback (old handles go inactive) and puts the
    // default easing back: a clean manager for the next boot of the engine.
    void Reset();

    void SetDefaultEase(Ease ease, float overshootOrAmplitude = DefaultOvershoot, float period = 0);
    Ease DefaultEase() const { return defaultEase; }
    void SetRandomSeed(std::uint32_t seed);

private:
    friend class Handle;
    friend class Sequence;

    template <class T, class G, class S> Handle ToValue(G&& getter, S&& setter, T end, float duration) {
        return Create(ValueSpec(Detail::KindOf<T>::value, end, duration),
                      Detail::MakeGetter<T>(std::forward<G>(getter)),
                      Detail::MakeSetter<T>(std::forward<S>(setter)));
    }

    static Detail::CreateRequest ValueSpec(Detail::ValueKind kind, float end, float duration);
    static Detail::CreateRequest ValueSpec(Detail::ValueKind kind, Vector2 end, float duration);
    static Detail::CreateRequest ValueSpec(Detail::ValueKind kind, Vector3 end, float duration);
    static Detail::CreateRequest ValueSpec(Detail::ValueKind kind, Color end, float duration);
    static Detail::CreateRequest ValueSpec(Detail::ValueKind kind, Quaternion end, float duration);
    static Detail::CreateRequest RotateSpec(Vector3 endEuler, float duration, RotateMode mode);
    static Detail::CreateRequest FloatSpec(float from, float to, float duration);
    static Detail::CreateRequest JumpSpec(Vector3 end, float power, int jumps, float duration);
    static Detail::CreateRequest PathSpec(std::span<const Vector3> waypoints, float duration);
    static Detail::CreateRequest ShakeSpec(float duration, Vector3 strength, int vibrato, float randomness,
                                        bool snapping, bool fadeOut);
    static Detail::CreateRequest TextSpec(std::string_view text, float duration);

    Handle Create(const Detail::CreateRequest& request, Detail::ValueGetter getter, Detail::ValueSetter setter);

    // Pool.
    Detail::Slot& At(std::uint32_t id) const;
    Detail::Slot* Resolve(std::uint32_t id, std::uint32_t generation) const;
    std::uint32_t Allocate(bool sequence);
    void Grow(bool sequence, bool report = true);
    void FreeSlot(std::uint32_t id);
    void Unlist(std::uint32_t id);
    bool CanFreeNow() const { return !updating && callbackDepth == 0; }

    // Running.
    enum class Hook : std::uint8_t { Start, Update, StepComplete, Complete, Kill };
    void Step(std::uint32_t id, float delta);
    bool Goto(std::uint32_t id, float position);
    bool Startup(Detail::Slot& slot);
    void EnterFast(Detail::Slot& slot, int cycle, bool backward);
    bool Apply(Detail::Slot& slot, float eased, int cycle, bool backward);
    bool ApplyPath(Detail::Slot& slot, float eased, int cycle, bool backward);
    void ApplyText(Detail::Slot& slot, float eased);
    void MakeShake(Detail::Slot& slot);
    void SequenceGoto(std::uint32_t id, int cycle, float eased);
    void SequenceMove(std::uint32_t id, float from, float to);
    void Fire(Detail::Slot& slot, Hook hook);
    void FireWaypoint(Detail::Slot& slot, int waypoint);
    void KillSlot(std::uint32_t id, bool complete);
    void MarkDead(Detail::Slot& slot);
    void RestartSlot(std::uint32_t id);
    void Compact();
    float NextRandom(); // 0..1

    // Sequence building.
    bool AdoptChild(std::uint32_t sequenceId, const Handle& child, float at);
    void AddCallback(std::uint32_t sequenceId, Callback callback, float at);

    std::vector<std::unique_ptr<Detail::Chunk>> chunks;
    std::vector<std::unique_ptr<Detail::HotChunk>> hotChunks; // the fast path's dense array, same ids
    std::vector<std::uint32_t> freeTweens;
    std::vector<std::uint32_t> freeSequences;
    // Top-level tweens in start order, by their fast-path records (which know their slot's id), so
    // the update loop reaches them without a lookup; null marks a removed entry.
    std::vector<Detail::Hot*> active;
    std::uint32_t slotCount = 0;
    int tweenCapacity;
    int sequenceCapacity;
    bool updating = false;
    int callbackDepth = 0;
    bool warnedTweenGrowth = false;
    bool warnedSequenceGrowth = false;
    Ease defaultEase = Ease::OutQuad;
    float defaultOvershoot = DefaultOvershoot;
    float defaultPeriod = 0;
    std::uint32_t randomState = 0x2545F491u;
};

} // namespace Engine::Tween
