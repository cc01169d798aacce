/*
 * Passes every call straight on to the default manager, with the arguments in the same order and
 * no state kept here. Getters, setters and callbacks are forwarded or moved, so a temporary lambda
 * need not be copied on the way. What comes back is the manager's own Handle, Sequence or count.
 */
#pragma once
// The tweening library in one include. The free functions work on Manager::Default(), the manager
// the engine updates once per frame; a binding to an engine object is a line on top of them:
//   Tween::To([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, 0.5f)
//       .SetTarget(t, t->LifeToken());

#include "Engine/Tween/Ease.h"
#include "Engine/Tween/Handle.h"
#include "Engine/Tween/Manager.h"

namespace Engine::Tween {

// T is deduced from end alone, so the type of the end value decides the type being tweened,
// whatever the getter returns.
template <class G, class S, class T> Handle To(G&& getter, S&& setter, T end, float duration) {
    return Manager::Default().To(std::forward<G>(getter), std::forward<S>(setter), end, duration);
}

// The default mode drops whole turns: from 0 to an end of 720 degrees nothing moves. Pass
// FastBeyond360 to spin twice.
template <class G, class S>
Handle Rotate(G&& getter, S&& setter, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast) {
    return Manager::Default().Rotate(std::forward<G>(getter), std::forward<S>(setter), endEuler, duration,
                                     mode);
}

template <class S> Handle Float(float from, float to, float duration, S&& onValue) {
    return Manager::Default().Float(from, to, duration, std::forward<S>(onValue));
}

template <class G, class S>
Handle Jump(G&& getter, S&& setter, Vector3 end, float jumpPower, int numJumps, float duration) {
    return Manager::Default().Jump(std::forward<G>(getter), std::forward<S>(setter), end, jumpPower, numJumps,
                                   duration);
}

template <class G, class S>
Handle Path(G&& getter, S&& setter, std::span<const Vector3> waypoints, float duration) {
    return Manager::Default().Path(std::forward<G>(getter), std::forward<S>(setter), waypoints, duration);
}

// vibrato counts offsets per second, not per shake: the default 10 over 0.5 seconds gives 5
// segments. randomness is in degrees.
template <class G, class S>
Handle Shake(G&& getter, S&& setter, float duration, Vector3 strength, int vibrato = 10,
             float randomness = 90, bool snapping = false, bool fadeOut = true) {
    return Manager::Default().Shake(std::forward<G>(getter), std::forward<S>(setter), duration, strength,
                                    vibrato, randomness, snapping, fadeOut);
}

template <class G, class S> Handle Text(G&& getter, S&& setter, std::string_view text, float duration) {
    return Manager::Default().Text(std::forward<G>(getter), std::forward<S>(setter), text, duration);
}

// Unless told otherwise, the delay is requested with realTime set.
inline Handle DelayedCall(float delay, Callback callback, bool realTime = true) {
    return Manager::Default().DelayedCall(delay, std::move(callback), realTime);
}

inline Sequence NewSequence() {
    return Manager::Default().NewSequence();
}
inline int KillAll(bool complete = false) {
    return Manager::Default().KillAll(complete);
}
inline int Kill(const void* target, bool complete = false) {
    return Manager::Default().Kill(target, complete);
}

} // namespace Engine::Tween
