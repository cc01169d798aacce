#pragma once
// Game time follows the time scale (0 freezes it); real time does not. The frame loop advances both.

#include <cstdint>

namespace Engine {

class Time {
public:
    static float DeltaTime();         // game seconds of this frame
    static float UnscaledDeltaTime(); // real seconds of this frame
    static double TimeSinceStart();   // game seconds since start
    static double RealtimeSinceStartup();
    static std::uint64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);

    // Settings the app makes; the window backend honours them.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int VSyncCount();
    static void SetVSyncCount(int count);
    // Screen sleep time-out in seconds; NeverSleep keeps the screen on.
    static constexpr int NeverSleep = -1;
    static int SleepTimeout();
    static void SetSleepTimeout(int seconds);

    // Advances the clocks by one frame of `realDelta` seconds (frame loop only).
    static void Advance(float realDelta);
    static void Reset();
};

} // namespace Engine
