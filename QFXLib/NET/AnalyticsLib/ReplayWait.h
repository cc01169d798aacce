#pragma once
// Fixed-step runs (headless, tests) are meant to replay exactly, frame for frame. An answer from a
// worker thread would land in whatever frame the thread happens to finish in, so in those runs the
// main thread's per-frame check waits a bounded while for it. Real-time runs never block a frame.

#include "Engine/Runtime/Runtime.h"

#include <chrono>
#include <cstdint>

namespace QFX::Analytics {

// The longest a fixed-step frame waits for a worker's answer; past it the check goes on per frame.
inline constexpr std::chrono::milliseconds ReplayWaitLimit{2000};

inline bool IsFixedStepRun() {
    return Engine::Runtime::Exists() && Engine::Runtime::Current().Options().fixedStep > 0;
}

inline std::uint64_t CurrentFrame() {
    return Engine::Runtime::Exists() ? Engine::Runtime::Current().FrameIndex() : 0;
}

// Whether a check may take the worker's answer in this frame. In fixed-step runs not before the
// frame after the work was started in, even when a quick worker has answered already: otherwise
// the answer would land one frame early now and then.
inline bool AnswerDue(std::uint64_t startFrame) {
    return !IsFixedStepRun() || CurrentFrame() > startFrame;
}

// Whether a check may wait for the worker: in fixed-step runs, from the frame after the work was
// started on, so the answer always lands in that next frame's check.
inline bool MayWaitForWorker(std::uint64_t startFrame) {
    return IsFixedStepRun() && CurrentFrame() > startFrame;
}

} // namespace QFX::Analytics
