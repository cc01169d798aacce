/*
 * Drives a tween manager by hand: a test creates tweens, feeds chosen time steps to Update, and
 * compares the property, the callback counts and the handle's state with values worked out
 * beforehand. The fixture tests share one float that the getter reads and the setter writes, so
 * tweens made by Move compete for it unless an earlier one has ended or been killed. Many tests
 * set linear easing, so that a value on the way is a plain proportion of the elapsed time. The
 * last test builds its own manager, because it measures the pool from its untouched state.
 */
#include "Engine/Core/Log.h"
#include "Engine/Tween/Manager.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Engine;
using namespace Engine::Tween;

namespace {

// A float property with a setter that counts its calls, and a manager of the test's own.
class TweenFixture : public ::testing::Test {
protected:
    Manager tweens;
    float value = 0;
    int sets = 0;

    // The getter and setter capture the fixture, so a test can change value directly and the tween
    // sees it when it reads its start. The returned handle takes the chained settings.
    Handle Move(float end, float duration) {
        return tweens.To([this] { return value; },
                         [this](float v) {
                             value = v;
                             ++sets;
                         },
                         end, duration);
    }
    // Update takes game time first and real time second. Here both advance alike; a paused game is
    // Update(0, dt) instead.
    void Game(float dt) { tweens.Update(dt, dt); }
};

} // namespace

TEST_F(TweenFixture, RunsFromTheCurrentValueToTheEndAndCompletesOnce) {
    value = 2;
    int completed = 0, killed = 0;
    Handle h = Move(12, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    // A quarter of the way from 2 to 12: 2 + 10 * 0.25 = 4.5. At 0.75 s it is 2 + 7.5 = 9.5.
    Game(0.25f);
    EXPECT_FLOAT_EQ(value, 4.5f);
    EXPECT_TRUE(h.IsActive());
    Game(0.5f);
    EXPECT_FLOAT_EQ(value, 9.5f);
    Game(0.5f); // past the end: lands exactly on it
    EXPECT_FLOAT_EQ(value, 12);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(h.IsActive());
    // One more update after the end shows that completion is not reported twice.
    Game(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, DefaultEasingIsOutQuad) {
    // No easing is set here. OutQuad gives 1 - (1 - 0.5)^2 = 0.75 at half-time, so 7.5 of 10.
    Move(10, 1);
    Game(0.5f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    EXPECT_EQ(tweens.DefaultEase(), Ease::OutQuad);
}

TEST_F(TweenFixture, EasingByNameAndUnknownNameKeepsTheEasing) {
    LogCapture log;
    // InQuad gives 0.5^2 = 0.25 at half-time, so 2.5 of 10.
    Move(10, 1).SetEase("InQuad");
    Game(0.5f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    // The first tween is only half-way; left alive it would write to the same float as the next
    // one.
    tweens.KillAll();
    value = 0;
    // The unknown name must leave Linear in place, which gives 5. Falling back to the default
    // OutQuad would give 7.5.
    Move(10, 1).SetEase(Ease::Linear).SetEase("Wobbly");
    Game(0.5f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Wobbly"), 1);
}

TEST_F(TweenFixture, StartValueIsReadWhenTheDelayEnds) {
    int started = 0;
    Move(10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++started; });
    Game(0.25f);
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(started, 0);
    value = 6; // changed by someone else while the tween waits
    // The first 0.25 s ends the delay and the remaining 0.5 s already counts for the run: 6 + (10
    // - 6) * 0.5 = 8. A start value read at creation would have given 5.
    Game(0.25f + 0.5f);
    EXPECT_EQ(started, 1);
    EXPECT_FLOAT_EQ(value, 8);
}

TEST_F(TweenFixture, ZeroDurationEndsOnTheNextUpdate) {
    int completed = 0;
    // Creating the tween writes nothing, even with no time to run; the end value and the
    // completion both come from the next update, however short.
    Move(3, 0).OnComplete([&] { ++completed; });
    EXPECT_EQ(sets, 0);
    Game(0.016f);
    EXPECT_FLOAT_EQ(value, 3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenFixture, RelativeAndFrom) {
    value = 5;
    // The end value counts from the start value: 5 + 2 = 7.
    Move(2, 1).SetEase(Ease::Linear).SetRelative();
    Game(1);
    EXPECT_FLOAT_EQ(value, 7);

    value = 5;
    // From swaps the ends: the run starts at 20 and goes to the 5 found in the property, so a
    // quarter of the way is 20 - 15 * 0.25 = 16.25.
    Move(20, 1).SetEase(Ease::Linear).From();
    Game(0.25f);
    EXPECT_FLOAT_EQ(value, 16.25f);
    Game(1);
    EXPECT_FLOAT_EQ(value, 5);
}

TEST_F(TweenFixture, SpeedBasedDurationFollowsTheDistance) {
    value = 1;
    Handle h = Move(9, 4).SetSpeedBased().SetEase(Ease::Linear); // 8 units at 4 per second
    Game(1);
    EXPECT_FLOAT_EQ(value, 5);
    // Duration reports the seconds derived from the distance, 8 / 4 = 2, not the 4 that was passed
    // in as a speed.
    EXPECT_FLOAT_EQ(h.Duration(), 2);
    Game(1);
    EXPECT_FLOAT_EQ(value, 9);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenFixture, FloatFromToHandsEveryValueToTheCallback) {
    std::vector<float> seen;
    tweens.Float(10, 20, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    // One call per update, with the new value; the start value 10 is not handed over by itself.
    Game(0.5f);
    Game(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{15, 20}));
}

TEST_F(TweenFixture, RestartLoopsJumpBackAndCountSteps) {
    int steps = 0, completed = 0;
    Move(10, 1)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completed; });
    // 1.25 s is one whole loop and a quarter of the second. The next step brings the total to 2.75
    // s, three quarters into the third.
    Game(1.25f);
    EXPECT_FLOAT_EQ(value, 2.5f); // second loop, from the start again
    EXPECT_EQ(steps, 1);
    Game(1.5f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completed, 0);
    // The total of 3.25 s passes the end of the last loop: the value stays at 10 instead of
    // jumping back, and the last step and the completion arrive in the same update.
    Game(0.5f);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenFixture, YoyoRunsBackAndEndsAtTheStartForAnEvenCount) {
    struct Sample {
        float dt, expected;
    };
    value = 1;
    int completed = 0;
    Handle h =
        Move(3, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completed; });
    // Each leg takes 0.5 s. The samples fall at 0.25, 0.5, 0.625 and 0.875 s: up to 2, the turn at
    // 3, then back down through 2.5 and 1.5.
    for (Sample s : {Sample{0.25f, 2}, Sample{0.25f, 3}, Sample{0.125f, 2.5f}, Sample{0.25f, 1.5f}}) {
        Game(s.dt);
        EXPECT_FLOAT_EQ(value, s.expected);
    }
    Game(0.125f);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenFixture, EndlessLoopsNeverComplete) {
    int steps = 0, completed = 0;
    Handle h = Move(1, 0.1f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] {
        ++completed;
    });
    // An odd number of half-loop steps stops in the middle of the fiftieth loop, so rounding in
    // the summed time cannot tip the count of finished loops.
    for (int i = 0; i < 99; ++i)
        Game(0.05f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(steps, 49); // 4.95 s of 0.1 s loops
    EXPECT_EQ(completed, 0);
    // An endless tween has no total length, and Duration says so with -1.
    EXPECT_FLOAT_EQ(h.Duration(), -1);
}

TEST_F(TweenFixture, IncrementalLoopsContinueFromTheLastEnd) {
    value = 1;
    // Each loop adds the same distance: 1 to 3, 3 to 5, 5 to 7. At 1.5 s the value is half-way
    // through the second, 3 + 2 * 0.5 = 4.
    Move(3, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    Game(1.5f);
    EXPECT_FLOAT_EQ(value, 4);
    Game(2);
    EXPECT_FLOAT_EQ(value, 7);
}

TEST_F(TweenFixture, KillStopsWhereItIsWithoutCompletion) {
    int completed = 0, killed = 0;
    Handle h = Move(10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    Game(0.5f);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    Game(1);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    h.Kill(); // a stale handle does nothing
    EXPECT_EQ(killed, 1);
}

TEST_F(TweenFixture, KillWithCompleteJumpsToTheEnd) {
    int completed = 0;
    Handle h = Move(10, 1).SetDelay(5).OnComplete([&] { ++completed; });
    // No update has run, so Complete itself skips the 5 s delay, writes the end value and calls
    // back.
    h.Complete();
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenFixture, StaleHandleCannotTouchTheTweenThatReusedItsSlot) {
    Handle first = Move(1, 0);
    Game(0.1f); // completes; its slot is free again
    Handle second = Move(10, 1).SetEase(Ease::Linear);
    // Had either call reached the second tween, it would be dead or waiting out 100 s. Instead it
    // runs from 1, where the first ended: 1 + 9 * 0.5 = 5.5.
    first.Kill();
    first.SetDelay(100);
    Game(0.5f);
    EXPECT_TRUE(second.IsActive());
    EXPECT_FLOAT_EQ(value, 5.5f);
}

TEST_F(TweenFixture, KillAllAndKillByTarget) {
    // These integers serve only as targets: their addresses mark which tweens belong together.
    int a = 0, b = 0;
    float other = 0;
    int completed = 0;
    Move(10, 1).SetTarget(&a).OnComplete([&] { ++completed; });
    tweens.To([&] { return other; }, [&](float v) { other = v; }, 10.0f, 1).SetTarget(&b);
    tweens.DelayedCall(1, [&] { ++completed; }).SetTarget(&a);
    // Kill by target takes the property tween and the delayed call alike and returns how many it
    // ended.
    EXPECT_EQ(tweens.Kill(&a), 2);
    Game(2);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FLOAT_EQ(other, 10);
    EXPECT_EQ(completed, 0);

    Move(5, 1);
    Move(6, 1);
    EXPECT_EQ(tweens.KillAll(), 2);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    Game(1);
    EXPECT_FLOAT_EQ(value, 0);
}

TEST_F(TweenFixture, CallbacksMayKillTweensWhileTheManagerUpdates) {
    Handle other = Move(10, 1);
    int otherKilled = 0;
    other.OnKill([&] { ++otherKilled; });
    float mine = 0;
    // Declared before its assignment so that the callback can capture it by reference; it is
    // assigned by the time an update runs the callback.
    Handle self;
    self = tweens.To([&] { return mine; }, [&](float v) { mine = v; }, 1.0f, 1).OnUpdate([&] {
        self.Kill();
        other.Kill();
        tweens.KillAll();
    });
    // The callback kills its own running tween, then the other, then everything. The repeated
    // kills must do nothing, so OnKill of the other tween runs once.
    Game(0.1f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(otherKilled, 1);
    Game(0.1f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, PausePlayRestart) {
    Handle h = Move(10, 1).SetEase(Ease::Linear);
    Game(0.5f);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    // Paused time is not made up later: after Play the run goes on from 0.5 s to 0.75 s.
    Game(0.3f);
    EXPECT_FLOAT_EQ(value, 5);
    h.Play();
    Game(0.25f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    // Restart writes the start value at once, without waiting for an update.
    h.Restart();
    EXPECT_FLOAT_EQ(value, 0); // back at the start value read when it began
    Game(0.1f);
    EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenFixture, SafeModeDropsTweensOfDestroyedTargetsQuietly) {
    auto token = std::make_shared<LifeToken>();
    int callbacks = 0;
    Handle h = Move(10, 1)
                   .SetTarget(&value, token)
                   .OnUpdate([&] { ++callbacks; })
                   .OnComplete([&] { ++callbacks; })
                   .OnKill([&] { ++callbacks; });
    Game(0.5f);
    int setsBefore = sets, callbacksBefore = callbacks;
    // Clearing the flag stands for the target's destruction. The next update drops the tween
    // without calling the setter or any callback, not even OnKill, which an ordinary Kill does
    // call.
    token->alive = false;
    Game(0.1f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(sets, setsBefore);
    EXPECT_EQ(callbacks, callbacksBefore);

    // Destroyed during its delay: never starts, never reads or writes the property.
    auto token2 = std::make_shared<LifeToken>();
    int reads = 0;
    // The getter counts its reads. The 2 s step below covers the delay and the whole run, so a
    // live tween would have read the property.
    tweens.To([&] { return ++reads, value; }, [&](float v) { value = v; }, 1.0f, 1)
        .SetDelay(1)
        .SetTarget(&value, token2);
    token2->alive = false;
    Game(2);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, GameTimeFreezesAtTimeScaleZeroRealTimeRunsOn) {
    float real = 0;
    int gameCalls = 0, realCalls = 0;
    Handle game = Move(10, 1).SetEase(Ease::Linear);
    tweens.To([&] { return real; }, [&](float v) { real = v; }, 10.0f, 1)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    tweens.DelayedCall(0.5f, [&] { ++realCalls; }); // delayed calls run on real time by default
    tweens.DelayedCall(
        0.5f, [&] { ++gameCalls; }, false); // unless asked for game time
    // Ten steps make 1 s of real time and none of game time: enough to end the real-time tween and
    // to fire the real-time call.
    for (int i = 0; i < 10; ++i)
        tweens.Update(0, 0.1f); // the game is paused: time scale 0
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FLOAT_EQ(real, 10);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(gameCalls, 0);
    EXPECT_TRUE(game.IsActive());
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(gameCalls, 1);
}

TEST_F(TweenFixture, TweensCreatedDuringAnUpdateStartWithTheNextOne) {
    float second = 0;
    Move(1, 0).OnComplete([&] {
        tweens.To([&] { return second; }, [&](float v) { second = v; }, 10.0f, 1).SetEase(Ease::Linear);
    });
    // The new tween is born inside this update and must not use up its 0.5 s, or it would already
    // stand at 5.
    Game(0.5f);
    EXPECT_FLOAT_EQ(second, 0);
    Game(0.5f);
    EXPECT_FLOAT_EQ(second, 5);
}

TEST(TweenCapacity, ReservedPoolHoldsFiveHundredAndGrowsPastItWithOneWarning) {
    LogCapture log;
    Manager tweens;
    int reserved = tweens.PoolSize();
    float sink = 0;
    std::vector<Handle> handles;
    for (int i = 0; i < Manager::DefaultTweenCapacity; ++i)
        handles.push_back(tweens.To([&] { return sink; }, [&](float v) { sink = v; }, 1.0f, 1));
    // Sequences are filled up as well, since PoolSize must stay the same with both default
    // capacities in use.
    for (int i = 0; i < Manager::DefaultSequenceCapacity; ++i)
        tweens.NewSequence();
    EXPECT_EQ(tweens.PoolSize(), reserved);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    for (int i = 0; i < 300; ++i)
        handles.push_back(tweens.To([&] { return sink; }, [&](float v) { sink = v; }, 1.0f, 1));
    EXPECT_GT(tweens.PoolSize(), reserved);
    EXPECT_EQ(log.Count(LogLevel::Warning, "More than 500 tweens"), 1);
    // A single step longer than the duration ends every tween. Handles given out before the pool
    // grew must still report on their own tweens.
    tweens.Update(2, 2);
    for (const Handle& h : handles)
        EXPECT_FALSE(h.IsActive());
}
