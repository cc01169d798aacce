/*
 * Runs a countdown as a coroutine on a host component and reports its progress through callbacks.
 * Start first stops an earlier count, so one timer has at most one routine whose handle it keeps.
 */
#include "QFXLib/Common/Timer.h"

#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "QFXLib/Common/TimedWait.h"

#include <string>

namespace QFX::Common {

Timer::Timer(Engine::Component* host) : _host(host) {}

Timer::~Timer() {
    // The countdown refers to this timer; it must not outlive it.
    if (_routine && _host)
        _host->StopRoutine(_routine);
}

void Timer::Start(int _time, bool isUsingUnScaleTime) {
    Stop(false);
    if (!_host) {
        Engine::Log::Error("[Timer] Start(" + std::to_string(_time) + "): the host component is gone");
        return;
    }
    _routine = _host->StartRoutine(Countdown(_time, isUsingUnScaleTime));
}

void Timer::Stop(bool callDone) {
    // State and handle are cleared before OnDone, so a handler can call Start without its new
    // count being wiped.
    IsRunning = false;
    currentTime = 0;
    if (_routine && _host)
        _host->StopRoutine(_routine);
    _routine = {};
    if (callDone && OnDone)
        OnDone();
}

Engine::Routine Timer::Countdown(int time, bool unscaled) {
    PauseClock = false;
    IsRunning = true;
    if (OnStart)
        OnStart();
    // OnStart has already run and still saw a CurrentTime of 0. A time of 0 or less is reported
    // once, skips the loop and is done at once.
    currentTime = time;
    if (OnTimeChange)
        OnTimeChange(currentTime);
    while (currentTime > 0) {
        co_await TimedWait{1, unscaled};
        if (PauseClock) {
            co_await Engine::WaitUntil{[this] { return !PauseClock; }};
            co_await TimedWait{1, unscaled};
        }
        --currentTime;
        if (OnTimeChange)
            OnTimeChange(currentTime);
    }
    IsRunning = false;
    if (OnDone)
        OnDone();
}

} // namespace QFX::Common
