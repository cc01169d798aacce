#pragma once
// The analytics client's dependency check with its answer handed to the main thread. The client
// answers on a worker thread; whatever the answer leads to (an event, a log line) must happen on the
// main thread and, in fixed-step runs, in the same frame every time, so a run replays exactly.

#include <functional>
#include <string>

namespace QFX::Analytics {

class DependencyCheck {
public:
    // Starts the check. onAnswered gets the status on the main thread, from a routine on the
    // persistent host: in fixed-step runs in the frame after this call (that frame waits a bounded
    // while for the worker), otherwise in the first frame after the worker answered.
    static void Start(std::function<void(const std::string& status)> onAnswered);
};

} // namespace QFX::Analytics
