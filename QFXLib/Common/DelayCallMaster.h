#pragma once
// Ready-made timed routines for calls that happen later or repeatedly. Each call returns a routine
// that the caller starts on a host component (host->StartRoutine(...)); the engine's frame steps it
// and it ends after its last step, when stopped through its handle, or with its host.
//
// Seconds are game time unless `isUsingUnscaleTime` asks for real time, which goes on while the
// time scale is 0 (a paused game).

#include "Engine/Core/Callback.h"
#include "Engine/Runtime/Routine.h"

namespace QFX::Common {

class DelayCallMaster {
public:
    // Waits `time` seconds, then calls OnComplete.
    static Engine::Routine WaitAndDoIE(float time, Engine::Callback<> OnComplete,
                                       bool isUsingUnscaleTime = false);
    // Forever: calls `action` with the call number (0, 1, 2, ...), then waits `timeRate` seconds.
    static Engine::Routine RepeatCall(float timeRate, Engine::Callback<int> action,
                                      bool isUsingUnscaleTime = false);
    // Forever: calls `action`, then waits `timeRate` seconds.
    static Engine::Routine RepeatCall(float timeRate, Engine::Callback<> action,
                                      bool isUsingUnscaleTime = false);
    // `callTimes` calls numbered from 0, each followed by a wait of `timeRate` seconds.
    static Engine::Routine RepeatCall(float timeRate, int callTimes, Engine::Callback<int> action,
                                      bool isUsingUnscaleTime = false);
    // Calls `action` once the current frame has been drawn.
    static Engine::Routine WaitForEndOfFrame(Engine::Callback<> action);
    // Waits `frame` frames, one at a time, then calls `action` (at once for 0).
    static Engine::Routine WaitForFrame(Engine::Callback<> action, int frame = 1);
};

} // namespace QFX::Common
