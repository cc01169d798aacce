// Delayed and repeated calls and the whole-second timer, on the game clock and on real time.

#include "Engine/Runtime/Time.h"
#include "Engine/Testing/Harness.h"
#include "QFXLib/Common/DelayCallMaster.h"
#include "QFXLib/Common/Timer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using QFX::Common::DelayCallMaster;
using QFX::Common::Timer;
using V = std::vector<std::string>;

namespace {

// Checks delayed callbacks, counted and unbounded repeats and a whole-second countdown by starting
// them on a component's routines and then moving the harness clock by hand. Callbacks write into
// counters or vectors, which are compared after each advance. The countdown tests reuse the same
// fixture and build a timer on the same host, so stepping the harness drives both. Where the time
// scale is zero, the harness still moves real time, which tells the two clocks apart.
class Host : public Engine::Component {};

class DelayCallTest : public ::testing::Test {
protected:
    Engine::Testing::Harness h;
    // Members are initialised in declaration order, so the harness already exists when this object
    // is created.
    Host* host = Engine::GameObject::Create("Host")->AddComponent<Host>();
    std::vector<int> calls;
    Engine::Callback<int> Note() {
        return Engine::Callback<int>([this](int n) { calls.push_back(n); });
    }
};

TEST_F(DelayCallTest, WaitForFrameCountsFramesAndZeroIsImmediate) {
    int done = 0;
    host->StartRoutine(DelayCallMaster::WaitForFrame([&] { ++done; }, 0));
    EXPECT_EQ(done, 1) << "in the step that starts it";
    // With no count given the callback waits one frame: done stays at 1 until the single Step
    // below makes it 2.
    host->StartRoutine(DelayCallMaster::WaitForFrame([&] { ++done; }));
    EXPECT_EQ(done, 1);
    h.Step();
    EXPECT_EQ(done, 2);
}

TEST_F(DelayCallTest, CountedRepeatCallsAtOnceThenEveryRate) {
    // A count of zero also suppresses the immediate first call that a positive count makes.
    host->StartRoutine(DelayCallMaster::RepeatCall(1.0f, 0, Note()));
    EXPECT_TRUE(calls.empty());

    host->StartRoutine(DelayCallMaster::RepeatCall(1.0f, 3, Note()));
    EXPECT_EQ(calls, std::vector<int>{0});
    h.Seconds(1.01f);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    h.Seconds(1.0f);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
    // The calls fall at 0, 1 and 2 s, but the routine waits out one more rate. The count is taken
    // at 2.01 s and compared at 3.06 s, after that last wait has ended.
    const std::size_t before = h.GetRuntime().RoutineCount();
    h.Seconds(1.05f);
    EXPECT_EQ(h.GetRuntime().RoutineCount(), before - 1) << "ends one rate after the last call";
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(DelayCallTest, GameTimeStandsStillAtTimeScaleZeroWhileRealTimeRuns) {
    int game = 0, real = 0, repeats = 0;
    Engine::Time::SetTimeScale(0);
    host->StartRoutine(DelayCallMaster::WaitAndDoIE(0.5f, [&] { ++game; }));
    host->StartRoutine(DelayCallMaster::WaitAndDoIE(
        0.5f, [&] { ++real; }, true));
    host->StartRoutine(DelayCallMaster::RepeatCall(1.0f, Engine::Callback<>([&] { ++repeats; }), true));
    EXPECT_EQ(repeats, 1) << "the unbounded form calls before its first wait";
    // Real-time repeats fall at 0, 1 and 2 s, so 2.05 s gives three of them, while the game-clock
    // delay has used up none of its 0.5 s.
    h.Seconds(2.05f);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(repeats, 3);
    Engine::Time::SetTimeScale(1);
    h.Seconds(0.55f);
    EXPECT_EQ(game, 1);
}

TEST_F(DelayCallTest, EndOfFrameCallComesAfterTheFramesUpdates) {
    V order;
    // Started before the one-frame routine yet noted after it, so the order comes from the phase
    // of the frame and not from the order of starting.
    host->StartRoutine(DelayCallMaster::WaitForEndOfFrame([&] { order.push_back("end"); }));
    host->StartRoutine(DelayCallMaster::WaitForFrame([&] { order.push_back("frame"); }));
    EXPECT_TRUE(order.empty());
    h.Step();
    EXPECT_EQ(order, (V{"frame", "end"}));
}

class TimerTest : public DelayCallTest {
protected:
    Timer timer{host};
    V events;
    // All three callbacks write to one journal, so the tests check the order of start, seconds and
    // done as well as their values.
    void SetUp() override {
        timer.OnStart = Engine::Callback<>([this] { events.push_back("start"); });
        timer.OnTimeChange = Engine::Callback<int>([this](int t) { events.push_back(std::to_string(t)); });
        timer.OnDone = Engine::Callback<>([this] { events.push_back("done"); });
    }
};

TEST_F(TimerTest, ZeroSecondsReportsAndFinishesInOneStep) {
    timer.Start(0, false);
    EXPECT_EQ(events, (V{"start", "0", "done"}));
    EXPECT_FALSE(timer.IsRunning);
}

TEST_F(TimerTest, CountsDownOnTheGameClockOnlyWhileTimeRuns) {
    Engine::Time::SetTimeScale(0);
    // Start reports the opening value before it returns, even with time standing still. The three
    // seconds are then still owed in full once the scale is back at 1.
    timer.Start(3, false);
    h.Seconds(5);
    EXPECT_EQ(events, (V{"start", "3"}));
    EXPECT_TRUE(timer.IsRunning);
    Engine::Time::SetTimeScale(1);
    h.Seconds(3.05f);
    EXPECT_EQ(events, (V{"start", "3", "2", "1", "0", "done"}));
    EXPECT_FALSE(timer.IsRunning);
}

TEST_F(TimerTest, RealTimeCountdownIgnoresTheTimeScale) {
    Engine::Time::SetTimeScale(0);
    timer.Start(3, true);
    // At 2.95 s two whole seconds have been taken off 3, leaving 1; the next 0.1 s crosses the 3 s
    // mark.
    h.Seconds(2.95f);
    EXPECT_EQ(timer.CurrentTime(), 1);
    h.Seconds(0.1f);
    EXPECT_EQ(events.back(), "done");
    Engine::Time::SetTimeScale(1);
}

TEST_F(TimerTest, PausingMidSecondDelaysTheEndByTheRestOfThePauseAndOneSecond) {
    timer.Start(3, false);
    h.Seconds(1.5f); // in the middle of the second second
    timer.PauseClock = true;
    h.Seconds(2.5f);
    EXPECT_EQ(timer.CurrentTime(), 2) << "held: the second that ended during the pause is not counted yet";
    // The clock stands at 4 s with two counts still owed. They take two more seconds, so the last
    // one falls between 5.9 s and 6.05 s.
    timer.PauseClock = false;
    // Without the pause the count would end at 3 s; it ends about 3 s later.
    h.Seconds(1.9f); // 5.9 s
    EXPECT_EQ(timer.CurrentTime(), 1);
    h.Seconds(0.15f); // past 6 s
    EXPECT_EQ(timer.CurrentTime(), 0);
    EXPECT_EQ(events.back(), "done");
}

TEST_F(TimerTest, RestartDoesNotReportTheInterruptedCountAndStopCanReportDone) {
    timer.Start(5, false);
    h.Seconds(1.05f);
    timer.Start(2, false);
    EXPECT_EQ(events, (V{"start", "5", "4", "start", "2"}));
    // Without an argument Stop sets the time to 0 but reports neither that 0 nor done, so "2"
    // stays the last event.
    timer.Stop();
    EXPECT_EQ(timer.CurrentTime(), 0);
    h.Seconds(3);
    EXPECT_EQ(events.back(), "2") << "a stopped count does not go on";
    Timer idle(host);
    int done = 0;
    idle.OnDone = Engine::Callback<>([&] { ++done; });
    idle.Stop(true);
    EXPECT_EQ(done, 1) << "done is reported even when nothing ran";
}

TEST_F(TimerTest, StopAfterTheHostIsGoneStillResetsAndReports) {
    timer.Start(3, false);
    // The timer was built with this component, so Stop now has to manage without a live host.
    Engine::GameObject::DestroyImmediate(host->GetGameObject());
    timer.Stop(true);
    EXPECT_FALSE(timer.IsRunning);
    EXPECT_EQ(events.back(), "done");
}

} // namespace
