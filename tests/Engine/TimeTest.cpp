// The clocks of a fixed-step run: whatever a frame is given, every clock a component can read moves
// by the step, so a run replays exactly however long its frames really took.

#include "Engine/Runtime/Time.h"

#include "Engine/Testing/Harness.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(FixedStepClocks, EveryClockMovesByTheStepWhateverTheFrameIsGiven) {
    Testing::Harness h;
    Runtime& runtime = h.GetRuntime();
    const float step = runtime.Options().fixedStep;
    ASSERT_GT(step, 0);
    Time::SetTimeScale(0.5f);
    const double time = Time::TimeSinceStart(), realtime = Time::RealtimeSinceStartup();
    // A slow frame, a fast one and one with no measurement.
    for (float measured : {0.25f, 0.001f, -1.0f}) {
        SCOPED_TRACE(measured);
        runtime.Frame(measured);
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), step);
        EXPECT_FLOAT_EQ(Time::DeltaTime(), step * 0.5f);
    }
    EXPECT_NEAR(Time::RealtimeSinceStartup() - realtime, 3.0 * step, 1e-6);
    EXPECT_NEAR(Time::TimeSinceStart() - time, 1.5 * step, 1e-6);
    Time::SetTimeScale(1);
}

} // namespace
