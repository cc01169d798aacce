// What a fixed-step run replays on: whatever a frame is given, every clock a component can read
// moves by the step, and the random sources follow the run's seed.

#include "Engine/Runtime/Time.h"

#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/Tween/Shortcuts.h"

#include <gtest/gtest.h>
#include <vector>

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

namespace {

// Where a shaken object is, frame by frame, in a fresh run with the given seed.
std::vector<float> ShakePath(std::uint64_t seed) {
    Testing::HarnessOptions options;
    options.seed = seed;
    Testing::Harness h(options);
    GameObject* o = GameObject::Create("Shaken");
    Tween::ShakePosition(o->GetTransform(), 0.5f, {1, 1, 0});
    std::vector<float> path;
    for (int i = 0; i < 20; ++i) {
        h.Step();
        path.push_back(o->GetTransform()->Position().x);
        path.push_back(o->GetTransform()->Position().y);
    }
    return path;
}

TEST(FixedStepClocks, RunsWithTheSameSeedShakeTheSameWay) {
    const std::vector<float> first = ShakePath(7);
    EXPECT_EQ(ShakePath(7), first);
    EXPECT_NE(ShakePath(8), first);
}

} // namespace
