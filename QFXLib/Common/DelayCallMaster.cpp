/*
 * Builds coroutines that wait on the engine's clock or frames and call back. An empty callback is
 * skipped but the waits still run, so the routine lasts just as long.
 */
#include "QFXLib/Common/DelayCallMaster.h"

#include "QFXLib/Common/TimedWait.h"

namespace QFX::Common {

// Coroutine parameters are taken by value so the routine owns its arguments.

Engine::Routine DelayCallMaster::WaitAndDoIE(float time, Engine::Callback<> OnComplete,
                                             bool isUsingUnscaleTime) {
    co_await TimedWait{time, isUsingUnscaleTime};
    if (OnComplete)
        OnComplete();
}

Engine::Routine DelayCallMaster::RepeatCall(float timeRate, Engine::Callback<int> action,
                                            bool isUsingUnscaleTime) {
    // The call comes before the wait, so with a timeRate of 2 the calls fall at about 0, 2 and 4
    // seconds.
    for (int count = 0;; ++count) {
        if (action)
            action(count);
        co_await TimedWait{timeRate, isUsingUnscaleTime};
    }
}

Engine::Routine DelayCallMaster::RepeatCall(float timeRate, Engine::Callback<> action,
                                            bool isUsingUnscaleTime) {
    for (;;) {
        if (action)
            action();
        co_await TimedWait{timeRate, isUsingUnscaleTime};
    }
}

Engine::Routine DelayCallMaster::RepeatCall(float timeRate, int callTimes, Engine::Callback<int> action,
                                            bool isUsingUnscaleTime) {
    // The last call is followed by a wait too: 3 calls at a timeRate of 2 end the routine after
    // about 6 seconds. A callTimes of 0 or less ends it with no call.
    for (int count = 0; count < callTimes; ++count) {
        if (action)
            action(count);
        co_await TimedWait{timeRate, isUsingUnscaleTime};
    }
}

Engine::Routine DelayCallMaster::WaitForEndOfFrame(Engine::Callback<> action) {
    co_await Engine::WaitEndOfFrame{};
    if (action)
        action();
}

Engine::Routine DelayCallMaster::WaitForFrame(Engine::Callback<> action, int frame) {
    for (int i = 0; i < frame; ++i)
        co_await Engine::WaitFrame{};
    if (action)
        action();
}

} // namespace QFX::Common
