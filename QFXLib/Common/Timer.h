#pragma once
// A whole-second countdown run as a routine on a host component: reports n, n - 1, ..., 0 and is
// done right after 0. While PauseClock is set the count holds; the flag is read at the end of each
// second, and resuming adds one full second before the next step.

#include "Engine/Core/Callback.h"
#include "Engine/Core/Object.h"
#include "Engine/Runtime/Routine.h"
#include "Engine/Scene/Component.h"

namespace QFX::Common {

class Timer {
public:
    explicit Timer(Engine::Component* host);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    Engine::Callback<> OnStart;
    Engine::Callback<int> OnTimeChange;
    Engine::Callback<> OnDone;
    bool PauseClock = false;
    bool IsRunning = false;

    // Restarts from `_time` seconds (an interrupted count is not reported as done).
    void Start(int _time, bool isUsingUnScaleTime);
    // Ends any count; with callDone, reports done even when nothing was running.
    void Stop(bool callDone = false);
    int CurrentTime() const { return currentTime; }

private:
    Engine::Routine Countdown(int time, bool unscaled);

    Engine::Ref<Engine::Component> _host;
    Engine::RoutineHandle _routine;
    int currentTime = 0;
};

} // namespace QFX::Common
