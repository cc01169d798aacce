/*
 * Plays sequences step by step and checks where their child tweens stand, which callbacks have run
 * and when handles stop being active. The children move the fixture's x and y linearly, and
 * callbacks append to one string, so its content shows both what ran and in which order. A
 * sequence is put together first and starts with the next update; from then on it owns the timing
 * and the life of its children.
 */
#include "Engine/Core/Log.h"
#include "Engine/Tween/Manager.h"

#include <gtest/gtest.h>
#include <string>

using namespace Engine;
using namespace Engine::Tween;

namespace {

class SequenceFixture : public ::testing::Test {
protected:
    Manager tweens;
    float x = 0, y = 0;
    std::string events;

    // The getter reads the live field, so several tweens on x can follow one another, each picking
    // up where the last one stopped.
    Handle MoveX(float end, float duration) {
        return tweens.To([this] { return x; }, [this](float v) { x = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    Handle MoveY(float end, float duration) {
        return tweens.To([this] { return y; }, [this](float v) { y = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    void Game(float dt) { tweens.Update(dt, dt); }
};

} // namespace

TEST_F(SequenceFixture, AppendedTweensRunInTurnEachStartingFromWhereThePreviousLeft) {
    Sequence s = tweens.NewSequence();
    // Had the second start been read on appending, it would run from 0 to -15 and stand at -7.5
    // after 0.2 s instead of 0.
    s.Append(MoveX(15, 0.1f)).Append(MoveX(-15, 0.2f)).Append(MoveX(0, 0.1f)); // the head-shake
    s.OnComplete([&] { events += "done"; });
    Game(0.1f);
    EXPECT_FLOAT_EQ(x, 15);
    Game(0.1f);
    EXPECT_NEAR(x, 0, 1e-4f); // halfway from 15 to -15: the second start was read when it began
    Game(0.1f);
    EXPECT_FLOAT_EQ(x, -15);
    EXPECT_EQ(events, "");
    Game(0.1f);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_EQ(events, "done");
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceFixture, JoinInsertCallbacksAndIntervals) {
    Sequence s = tweens.NewSequence();
    // Before the last call, "a" is at 0, x runs 0 to 1, y joins it from 0 to 0.5, "i" is at 0.25
    // and "b" at 1.5 after the interval. Prepending then shifts all of it by 1, so "b" and the end
    // fall at 2.5.
    s.AppendCallback([&] { events += "a"; })
        .Append(MoveX(10, 1))
        .Join(MoveY(10, 0.5f))
        .AppendInterval(0.5f)
        .AppendCallback([&] { events += "b"; })
        .Insert(0.25f, tweens.DelayedCall(0, [&] { events += "i"; }))
        .PrependInterval(1);
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    Game(0.5f);
    EXPECT_EQ(events, "");
    EXPECT_FLOAT_EQ(x, 0);
    Game(0.5f); // t = 1: the prepended interval is over
    EXPECT_EQ(events, "a");
    Game(0.5f); // t = 1.5
    EXPECT_EQ(events, "ai");
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 10); // joined: ran alongside, half as long
    Game(0.5f);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_EQ(events, "ai");
    Game(0.5f);
    EXPECT_EQ(events, "aib");
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceFixture, RestartLoopsReplayFromTheStartValues) {
    // The tap gesture: from (100) to 0 and back, for ever.
    x = 100;
    Sequence s = tweens.NewSequence();
    s.Append(MoveX(0, 0.5f)).Append(MoveX(100, 0.5f)).AppendCallback([&] { events += "c"; });
    // -1 loops without end. A round lasts 1 s and ends with one "c", so three are there at 3.25 s.
    s.SetLoops(-1, LoopType::Restart);
    Game(0.25f);
    EXPECT_FLOAT_EQ(x, 50);
    Game(0.5f);
    EXPECT_FLOAT_EQ(x, 50);
    Game(0.5f); // 1.25: second round, again from 100 towards 0
    EXPECT_FLOAT_EQ(x, 50);
    EXPECT_EQ(events, "c");
    for (int i = 0; i < 8; ++i)
        Game(0.25f); // 3.25
    EXPECT_FLOAT_EQ(x, 50);
    EXPECT_EQ(events, "ccc");
    EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceFixture, YoyoSequencePlaysBackwards) {
    Sequence s = tweens.NewSequence();
    s.Append(MoveX(10, 1)).Append(MoveY(10, 1));
    // Two seconds forward, two back. On the way back, time t shows the state of 4 - t: 2.5 looks
    // like 1.5, and 3.5 like 0.5.
    s.SetLoops(2, LoopType::Yoyo);
    Game(1.5f);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 5);
    Game(1); // 2.5: half a second back
    EXPECT_FLOAT_EQ(y, 5);
    Game(1); // 3.5: back through the first tween
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_FLOAT_EQ(x, 5);
    Game(1);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceFixture, KillingTheSequenceKillsItsTweensWithoutCompletion) {
    Handle child = MoveX(10, 1).OnComplete([&] { events += "child"; });
    Sequence s = tweens.NewSequence();
    s.Append(child).OnComplete([&] { events += "seq"; });
    EXPECT_TRUE(child.IsNested());
    Game(0.5f);
    {
        // The capture has its own block, so it covers just this refused kill and not the real one
        // below.
        LogCapture log;
        child.Kill(); // only the sequence can be killed
        EXPECT_EQ(log.Count(LogLevel::Warning, "inside a sequence"), 1);
    }
    EXPECT_TRUE(child.IsActive());
    s.Kill();
    EXPECT_FALSE(child.IsActive());
    Game(1);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(events, "");
}

TEST_F(SequenceFixture, NestedCompletionCallbacksRunAndHandlesGoStale) {
    Handle child = MoveX(10, 0.5f).OnComplete([&] { events += "child;"; });
    Sequence inner = tweens.NewSequence();
    inner.Append(MoveY(1, 0.5f)).OnComplete([&] { events += "inner;"; });
    Sequence s = tweens.NewSequence();
    s.Append(child).Append(inner).OnComplete([&] { events += "seq;"; });
    Game(0.6f);
    EXPECT_EQ(events, "child;");
    Game(0.6f);
    EXPECT_EQ(events, "child;inner;seq;");
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_FALSE(child.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceFixture, SafeModeSkipsADestroyedChildAndTheSequenceGoesOn) {
    auto token = std::make_shared<LifeToken>();
    Sequence s = tweens.NewSequence();
    s.Append(MoveX(10, 1).SetTarget(&x, token)).Join(MoveY(10, 1)).OnComplete([&] { events += "done"; });
    Game(0.5f);
    // Marks the target as destroyed halfway, so x must stay at 5 while the joined y tween runs to
    // its end and the sequence still completes.
    token->alive = false;
    Game(0.6f);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 10);
    EXPECT_EQ(events, "done");
}

TEST_F(SequenceFixture, KillByTargetReachesSequencesOfThatTarget) {
    Sequence s = tweens.NewSequence();
    s.Append(MoveX(10, 1).SetTarget(&x)).Append(MoveX(0, 1));
    // Only the first child carries the target, yet the whole sequence goes, and it counts as one
    // kill.
    EXPECT_EQ(tweens.Kill(&x), 1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceFixture, ARunningSequenceRefusesNewTweens) {
    Sequence s = tweens.NewSequence();
    s.Append(MoveX(10, 1));
    // The first update starts the sequence, and from here on its contents are fixed.
    Game(0.1f);
    LogCapture log;
    Handle late = MoveY(10, 1);
    s.Append(late);
    EXPECT_EQ(log.Count(LogLevel::Warning, "already running"), 1);
    EXPECT_FALSE(late.IsNested());
    Game(0.5f);
    // The refused tween was not taken over, so the manager plays it by itself: half of its second
    // has passed.
    EXPECT_FLOAT_EQ(y, 5); // still runs on its own
}
