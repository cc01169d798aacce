/*
 * Holds one process-wide set of clocks that the frame loop moves forward and other code reads.
 * Advance adds a frame's real seconds to the real clock and its scaled seconds to the game clock,
 * and RoutineClock hands out the same two totals. The frame-rate, vsync and sleep settings are
 * only stored here.
 */
#include "Engine/Runtime/Time.h"

#include "Engine/Runtime/Routine.h"

namespace Engine {
namespace {
struct Clock {
    float delta = 0, unscaledDelta = 0, scale = 1;
    double time = 0, realtime = 0;
    std::uint64_t frames = 0;
    int targetFps = -1, vsync = 1, sleep = -2;
} clock;
} // namespace

float Time::DeltaTime() {
    return clock.delta;
}
float Time::UnscaledDeltaTime() {
    return clock.unscaledDelta;
}
double Time::TimeSinceStart() {
    return clock.time;
}
double Time::RealtimeSinceStartup() {
    return clock.realtime;
}
std::uint64_t Time::FrameCount() {
    return clock.frames;
}
float Time::TimeScale() {
    return clock.scale;
}
// A negative scale becomes 0, so a scale can freeze game time but not reverse it.
void Time::SetTimeScale(float scale) {
    clock.scale = scale < 0 ? 0 : scale;
}
int Time::TargetFrameRate() {
    return clock.targetFps;
}
void Time::SetTargetFrameRate(int fps) {
    clock.targetFps = fps;
}
int Time::VSyncCount() {
    return clock.vsync;
}
void Time::SetVSyncCount(int count) {
    clock.vsync = count;
}
int Time::SleepTimeout() {
    return clock.sleep;
}
void Time::SetSleepTimeout(int seconds) {
    clock.sleep = seconds;
}

void Time::Advance(float realDelta) {
    clock.unscaledDelta = realDelta;
    // At scale 0.5, a frame of 0.02 s adds 0.01 s to game time and 0.02 s to real time.
    clock.delta = realDelta * clock.scale;
    clock.time += clock.delta;
    clock.realtime += realDelta;
    ++clock.frames;
}

void Time::Reset() {
    // The time scale and the settings return to their defaults too.
    clock = Clock{};
}

double RoutineClock::GameTime() {
    return clock.time;
}
double RoutineClock::RealTime() {
    return clock.realtime;
}

} // namespace Engine
