#pragma once
// A wait of some seconds on the clock the caller picks: real time when `unscaled`, else game time.

#include "Engine/Runtime/Routine.h"

namespace QFX::Common {

struct TimedWait {
    float seconds;
    bool unscaled;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Engine::Routine::Handle h) const {
        if (unscaled)
            Engine::WaitRealSeconds{seconds}.await_suspend(h);
        else
            Engine::WaitSeconds{seconds}.await_suspend(h);
    }
    void await_resume() const noexcept {}
};

} // namespace QFX::Common
