// Tracks, looping, notifications and timeline events of the animation state.

#include "Engine/Core/Log.h"
#include "SkeletonTestSupport.h"

using namespace Engine::Skeleton;
using Lines = std::vector<std::string>;

namespace {

// "tick" has events at its very start, its middle and its very end, to test both edges of a pass.
// "short" ends at 0.4, between the steps the tests take, and "other" has a length but no events.
const char* Document = R"({
  "bones": [ { "name": "root" } ],
  "events": { "zero": {}, "mid": {}, "last": {} },
  "clips": {
    "tick": { "duration": 1, "events": [ { "time": 0, "name": "zero" }, { "time": 0.5, "name": "mid" },
                                          { "time": 1, "name": "last" } ] },
    "short": { "duration": 0.4, "events": [ { "time": 0.2, "name": "mid" } ] },
    "other": { "duration": 2 }
  }
})";

// Members are built in the order written, so data must stay above state, which is constructed from
// it. The recorder is attached before the test body runs and therefore hears the first "start"
// too.
class AnimationStateTest : public testing::Test {
protected:
    std::shared_ptr<const SkeletonData> data = SkeletonTest::Load(Document);
    AnimationState state{data};
    SkeletonTest::Recorder recorder;
    void SetUp() override { recorder.Attach(state); }
};

int CountOf(const Lines& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

} // namespace

TEST_F(AnimationStateTest, LoopFiresEachEventOncePerPassAcrossTheWrap) {
    state.SetAnimation(0, "tick", true);
    // 0.25 is exact in binary, so eight steps add up to exactly 2.0 and land on the wrap twice. On
    // each wrap the end event and the completion come first, then the event at 0 of the next pass,
    // which is why "zero" is heard a third time.
    for (int i = 0; i < 8; ++i)
        state.Update(0.25f);
    EXPECT_EQ(recorder.Take(),
              (Lines{"start:tick", "event:zero@0", "event:mid@0.5", "event:last@1", "complete:tick",
                     "event:zero@0", "event:mid@0.5", "event:last@1", "complete:tick", "event:zero@0"}));
    EXPECT_EQ(state.Current(0)->CompletedLoops(), 2);
    // At exactly 2.0 a looping clip stands at the start of its third pass, not at the end of its
    // second.
    EXPECT_FLOAT_EQ(state.Current(0)->ClipTime(), 0.0f);
}

TEST_F(AnimationStateTest, WrapInsideOneUpdate) {
    state.SetAnimation(0, "tick", true);
    state.Update(0.9f);
    // Taking the lines also empties the recorder, so the next check sees only what the second
    // update adds.
    recorder.Take();
    state.Update(0.2f); // 0.9 -> 1.1: the end of one pass and the start of the next
    EXPECT_EQ(recorder.Take(), (Lines{"event:last@1", "complete:tick", "event:zero@0"}));
    EXPECT_NEAR(state.Current(0)->ClipTime(), 0.1f, 1e-5f);
}

// One large update and what it must yield: how often each event and the completion are heard, and
// where the clip then stands.
struct BigDelta {
    bool loop;
    float delta;
    int zero, mid, last, completes;
    float clipTime;
};

class AnimationStateBigDelta : public AnimationStateTest, public testing::WithParamInterface<BigDelta> {};

TEST_P(AnimationStateBigDelta, PassesEveryEventOfEveryPass) {
    const BigDelta& c = GetParam();
    state.SetAnimation(0, "tick", c.loop);
    state.Update(c.delta);
    Lines lines = recorder.Take();
    EXPECT_EQ(CountOf(lines, "event:zero@0"), c.zero);
    EXPECT_EQ(CountOf(lines, "event:mid@0.5"), c.mid);
    EXPECT_EQ(CountOf(lines, "event:last@1"), c.last);
    EXPECT_EQ(CountOf(lines, "complete:tick"), c.completes);
    EXPECT_NEAR(state.Current(0)->ClipTime(), c.clipTime, 1e-4f);
    // Nothing more happens to a finished one-shot clip.
    state.Update(c.delta);
    // Only the one-shot clip is checked, because a looping one rightly goes on sending events.
    if (!c.loop) {
        EXPECT_TRUE(recorder.Take().empty());
    }
}

// A loop of 2.6 passes "zero" at 0, 1 and 2, "mid" at 0.5, 1.5 and 2.5, and "last" at 1 and 2,
// leaving 0.6. The second row shows that an event exactly at the new time already counts. A
// one-shot that reaches 1.0 is complete and stays at 1.0, where a loop would wrap to 0.
INSTANTIATE_TEST_SUITE_P(Table, AnimationStateBigDelta,
                         testing::Values(BigDelta{true, 2.6f, 3, 3, 2, 2, 0.6f},
                                         BigDelta{true, 0.5f, 1, 1, 0, 0, 0.5f},
                                         BigDelta{false, 5.0f, 1, 1, 1, 1, 1.0f},
                                         BigDelta{false, 1.0f, 1, 1, 1, 1, 1.0f}));

TEST_F(AnimationStateTest, OneShotCompletesOnceHoldsItsEndAndEndsWhenReplaced) {
    auto entry = state.SetAnimation(0, "short", false);
    ASSERT_TRUE(entry);
    EXPECT_FLOAT_EQ(entry->Duration(), 0.4f);
    // The times reached are 0.3, 0.6 and 1.6 in a clip of 0.4: the first step passes the event,
    // the second completes the clip and the third adds nothing.
    state.Update(0.3f);
    state.Update(0.3f);
    state.Update(1.0f);
    EXPECT_EQ(recorder.Take(), (Lines{"start:short", "event:mid@0.2", "complete:short"}));
    EXPECT_TRUE(entry->IsComplete());
    // Complete and ended are separate states: a finished clip holds its last time on the track and
    // ends only when it is replaced or cleared.
    EXPECT_FALSE(entry->IsEnded());
    EXPECT_FLOAT_EQ(entry->ClipTime(), 0.4f);
    state.SetAnimation(0, "other", true);
    EXPECT_EQ(recorder.Take(), (Lines{"end:short", "start:other"}));
    EXPECT_TRUE(entry->IsEnded());
}

TEST_F(AnimationStateTest, SettingAClipReplacesTheOldOneWhichFallsSilent) {
    auto old = state.SetAnimation(0, "tick", true);
    state.Update(0.25f);
    auto now = state.SetAnimation(0, "other", true);
    // The old clip's end is reported before the new clip's start.
    EXPECT_EQ(recorder.Take(), (Lines{"start:tick", "event:zero@0", "end:tick", "start:other"}));
    EXPECT_TRUE(old->IsEnded());
    EXPECT_EQ(state.Current(0), now);
    EXPECT_FLOAT_EQ(now->TrackTime(), 0.0f);
    state.Update(1.5f);
    EXPECT_TRUE(recorder.Take().empty()); // "other" has no events and is not done; "tick" is gone
}

TEST_F(AnimationStateTest, ClearingTracksEndsWhatPlays) {
    state.SetAnimation(0, "tick", true);
    // Track 1 stays empty, so the tracks in use need not be adjacent.
    state.SetAnimation(2, "other", false);
    recorder.Take();
    state.ClearTrack(2);
    EXPECT_EQ(recorder.Take(), (Lines{"end:other"}));
    EXPECT_FALSE(state.Current(2));
    state.ClearTrack(2); // nothing left there
    state.ClearTrack(7); // never used
    EXPECT_TRUE(recorder.Take().empty());
    state.SetAnimation(1, "short", true);
    recorder.Take();
    state.ClearTracks();
    // One call ends the clips from the lowest track upwards.
    EXPECT_EQ(recorder.Take(), (Lines{"end:tick", "end:short"}));
    state.Update(1);
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(AnimationStateTest, TracksRunSideBySide) {
    state.SetAnimation(0, "tick", true);
    state.SetAnimation(1, "short", false);
    recorder.Take();
    state.Update(0.5f);
    // Notifications are ordered by track, not by time: track 0 delivers all of its own before
    // track 1, so the event at 0.5 is heard before the one at 0.2.
    EXPECT_EQ(recorder.Take(), (Lines{"event:zero@0", "event:mid@0.5", "event:mid@0.2", "complete:short"}));
}

TEST_F(AnimationStateTest, ListenerMayReturnToIdleWhenAClipCompletes) {
    state.AddListener([this](const AnimationNotification& n) {
        // The name check keeps the listener from restarting "tick" at its own completions.
        // SetAnimation runs here in the middle of an update, so the state must bear having a track
        // replaced while it delivers.
        if (n.type == AnimationEventType::Complete && n.entry->ClipName() == "short")
            state.SetAnimation(0, "tick", true);
    });
    state.SetAnimation(0, "short", false);
    state.Update(0.5f);
    EXPECT_EQ(recorder.Take(),
              (Lines{"start:short", "event:mid@0.2", "complete:short", "end:short", "start:tick"}));
    EXPECT_EQ(state.Current(0)->ClipName(), "tick");
    // The first update ran 0.1 past the end of "short", but that rest was not given to "tick"; its
    // event at 0 is heard only in this update.
    state.Update(0.1f);
    EXPECT_EQ(recorder.Take(), (Lines{"event:zero@0"}));
}

TEST_F(AnimationStateTest, EventListenerHearsOnlyItsEvent) {
    int mids = 0;
    state.AddEventListener("mid", [&](const AnimationNotification& n) {
        EXPECT_EQ(n.type, AnimationEventType::Event);
        ++mids;
    });
    state.SetAnimation(0, "tick", true);
    state.Update(2.25f);
    // 2.25 passes "mid" at 0.5 and 1.5 but does not reach 2.5.
    EXPECT_EQ(mids, 2);
}

TEST_F(AnimationStateTest, ListenerRemovedWhileDeliveringHearsNothingMore) {
    int heard = 0, id = 0;
    // The id is captured by reference because it is known only once AddListener has returned; a
    // copy would still hold 0 when the listener removes itself.
    id = state.AddListener([&](const AnimationNotification&) {
        ++heard;
        state.RemoveListener(id);
    });
    state.SetAnimation(0, "tick", true);
    state.Update(3.0f);
    EXPECT_EQ(heard, 1);
    EXPECT_GT(recorder.Take().size(), 5u); // the other listener heard everything
}

TEST_F(AnimationStateTest, TimeScalesOfStateAndEntryMultiply) {
    auto entry = state.SetAnimation(0, "tick", true);
    state.SetTimeScale(0.5f);
    entry->timeScale = 0.5f;
    state.Update(1.0f);
    // 1.0 times 0.5 times 0.5 gives 0.25. The updates below must leave it there, one because the
    // scale is 0 and one because the delta is negative.
    EXPECT_FLOAT_EQ(entry->TrackTime(), 0.25f);
    state.SetTimeScale(0);
    state.Update(10.0f);
    EXPECT_FLOAT_EQ(entry->TrackTime(), 0.25f);
    state.SetTimeScale(1);
    state.Update(-1.0f); // time never runs backwards
    EXPECT_FLOAT_EQ(entry->TrackTime(), 0.25f);
}

TEST_F(AnimationStateTest, UnknownClipIsAnErrorAndKeepsWhatPlays) {
    auto playing = state.SetAnimation(0, "tick", true);
    recorder.Take();
    Engine::LogCapture log;
    EXPECT_FALSE(state.SetAnimation(0, "jump", false));
    // The clip name is valid here, so the negative track alone causes the refusal.
    EXPECT_FALSE(state.SetAnimation(-1, "tick", false));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Test.json: no clip named 'jump'"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "track -1"), 1);
    // A refused call leaves the track alone: the same entry plays on, with no end or start
    // reported.
    EXPECT_EQ(state.Current(0), playing);
    EXPECT_TRUE(recorder.Take().empty());
}
