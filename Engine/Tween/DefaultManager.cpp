// The process-wide manager and its place in the engine's frame. Kept in the file that defines
// Default() so that any program using the default manager also links the frame hook.

#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Tween/Manager.h"

namespace Engine::Tween {

namespace {

// Tweens advance once per frame, after the every-frame hooks and routines, and a test's next boot
// starts with no tweens left over from the last one.
const bool engineHooked = [] {
    Runtime::RegisterFrameHook(FramePhase::AfterUpdate, "tweens", [](Runtime&) {
        Manager::Default().Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    });
    Statics::OnReset([] { Manager::Default().Reset(); });
    return true;
}();

} // namespace

Manager& Manager::Default() {
    static Manager instance;
    return instance;
}

} // namespace Engine::Tween
