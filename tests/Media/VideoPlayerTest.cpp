#include "Engine/Backend/SDL/Media/VideoPlayerCore.h"
#include "Engine/Core/Log.h"
#include "Media/MediaTestData.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Engine::Backend;

namespace {

// Bounded by a count of polls, never by a clock: a hang fails the test instead of stalling it.
bool PollUntil(const std::function<bool()>& done, int polls = 5000) {
    for (int i = 0; i < polls; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Plays with 0.1 s steps and returns the clip time of every new picture, in the order shown.
std::vector<double> PlayThrough(VideoPlayerCore& player, int& finishedCalls) {
    std::vector<double> shown;
    std::uint64_t lastSerial = 0;
    finishedCalls = 0;
    for (int i = 0; i < 2000 && finishedCalls == 0; ++i) {
        const VideoFrame* frame = player.Update(0.1);
        if (frame != nullptr && frame->serial != lastSerial) {
            lastSerial = frame->serial;
            shown.push_back(frame->time);
            EXPECT_EQ(frame->width, 64);
            EXPECT_EQ(frame->height, 48);
            EXPECT_EQ(frame->rgba.size(), 64u * 48u * 4u);
        }
        finishedCalls += player.ConsumeFinished() ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return shown;
}

class VideoClip : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(VideoClip, PreparesAndPlaysEveryFrameInOrderThenReportsTheEndOnce) {
    VideoPlayerCore player;
    player.SetSource(MediaTest::DataPath(GetParam()));
    player.PrepareAsync();
    ASSERT_TRUE(PollUntil([&] { return !player.IsPreparing(); }));
    ASSERT_TRUE(player.IsPrepared()) << player.PrepareError();
    EXPECT_EQ(player.Width(), 64);
    EXPECT_EQ(player.Height(), 48);
    EXPECT_NEAR(player.Length(), 1.0, 0.05);
    EXPECT_EQ(player.Update(0.1), nullptr); // nothing before Play

    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    int finishedCalls = 0;
    const std::vector<double> shown = PlayThrough(player, finishedCalls);
    ASSERT_EQ(shown.size(), 10u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(shown[i], 0.1 * static_cast<double>(i), 1e-3) << i;
    }
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_FALSE(player.ConsumeFinished());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.HasFinished());

    // The test card is colourful: the picture really holds decoded pixels.
    const VideoFrame* last = player.CurrentFrame();
    ASSERT_NE(last, nullptr);
    int bright = 0;
    for (std::size_t i = 0; i < last->rgba.size(); i += 4) {
        bright += last->rgba[i] + last->rgba[i + 1] + last->rgba[i + 2] > 300 ? 1 : 0;
        ASSERT_EQ(last->rgba[i + 3], 255);
    }
    EXPECT_GT(bright, 64 * 48 / 10);

    // Play after the end starts over.
    player.Play();
    const std::vector<double> again = PlayThrough(player, finishedCalls);
    ASSERT_FALSE(again.empty());
    EXPECT_NEAR(again.front(), 0.0, 1e-3);
    EXPECT_EQ(finishedCalls, 1);
}

// Steps of 1/60 s with no pause between them, as a headless run makes them: the time of the picture
// shown after each step (-1 for none), up to the step that reports the end.
std::vector<double> PlayFixedSteps(const std::string& path, int& endStep) {
    VideoPlayerCore player;
    player.SetFixedStep(true);
    player.SetSource(path);
    player.Play();
    std::vector<double> shown;
    endStep = -1;
    for (int step = 0; step < 200 && endStep < 0; ++step) {
        const VideoFrame* frame = player.Update(1.0 / 60.0);
        shown.push_back(frame != nullptr ? frame->time : -1.0);
        if (player.ConsumeFinished())
            endStep = step;
    }
    return shown;
}

TEST_P(VideoClip, FixedStepsShowThePictureDueAtEachStepHoweverFastTheyComeAndReplayTheSame) {
    const std::string path = MediaTest::DataPath(GetParam());
    int endStep = -1;
    const std::vector<double> shown = PlayFixedSteps(path, endStep);
    // Ten pictures a second, sixty steps a second: the first picture starts the clock at the first
    // step, and each picture stays for six steps.
    ASSERT_EQ(endStep, 60) << "the end comes when the clock reaches the clip's length of 1 s";
    for (int step = 0; step < static_cast<int>(shown.size()); ++step)
        EXPECT_NEAR(shown[step], 0.1 * std::min(step / 6, 9), 1e-3) << "step " << step;

    int againEnd = -1;
    EXPECT_EQ(PlayFixedSteps(path, againEnd), shown);
    EXPECT_EQ(againEnd, endStep);
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoClip, ::testing::Values("tiny.mp4", "tiny.webm"));

TEST(VideoPlayer, PauseHoldsClockAndPictureUntilPlayResumes) {
    VideoPlayerCore player;
    player.SetSource(MediaTest::DataPath("tiny.mp4"));
    player.Play(); // prepares first
    ASSERT_TRUE(PollUntil([&] {
        player.Update(0.1);
        return player.CurrentFrame() != nullptr && player.CurrentFrame()->time > 0.25;
    }));
    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    EXPECT_FALSE(player.IsPlaying());
    const std::uint64_t serial = player.CurrentFrame()->serial;
    const double time = player.Time();
    for (int i = 0; i < 20; ++i) {
        player.Update(0.5);
    }
    EXPECT_EQ(player.CurrentFrame()->serial, serial);
    EXPECT_DOUBLE_EQ(player.Time(), time);
    player.Play();
    ASSERT_TRUE(PollUntil([&] { return player.Update(0.1)->serial != serial; }));
    EXPECT_NEAR(player.CurrentFrame()->time, time + 0.1, 1e-3);
}

TEST(VideoPlayer, StopDropsThePictureRewindsAndPreparesAgainOnPlay) {
    VideoPlayerCore player;
    player.SetSource(MediaTest::DataPath("tiny.webm"));
    player.Play();
    ASSERT_TRUE(PollUntil([&] { return player.Update(0.1) != nullptr && player.Time() > 0.45; }));
    player.Stop();
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.CurrentFrame(), nullptr);
    EXPECT_DOUBLE_EQ(player.Time(), 0.0);
    player.Play();
    ASSERT_TRUE(PollUntil([&] { return player.Update(0.1) != nullptr; }));
    EXPECT_NEAR(player.CurrentFrame()->time, 0.0, 1e-3);
}

TEST(VideoPlayer, FilesThatCannotPlayReportWhyAndNeverHang) {
    const char* files[] = {"missing.mp4", "garbage.mp4", "tone.ogg" /* sound only */};
    for (const char* name : files) {
        Engine::LogCapture log;
        VideoPlayerCore player;
        player.SetSource(MediaTest::DataPath(name));
        player.Play();
        ASSERT_TRUE(PollUntil([&] { return !player.IsPreparing(); })) << name;
        EXPECT_FALSE(player.IsPrepared()) << name;
        EXPECT_NE(player.PrepareError().find(name), std::string::npos) << player.PrepareError();
        EXPECT_EQ(player.Update(0.1), nullptr) << name;
        EXPECT_FALSE(player.IsPlaying()) << name;
        EXPECT_EQ(player.Width(), 0) << name;
        // The core reports through PrepareError; the player component writes the one log line.
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, name), 0) << name;
    }
    VideoPlayerCore unset;
    unset.PrepareAsync();
    EXPECT_FALSE(unset.PrepareError().empty());
}

TEST(VideoPlayer, StoppingOrDestroyingMidWayJoinsTheWorker) {
    // Right after the start, while the file opens, and with a full queue of decoded pictures.
    for (int waitPolls : {0, 2, 50}) {
        VideoPlayerCore player;
        player.SetSource(MediaTest::DataPath("tiny.mp4"));
        player.PrepareAsync();
        PollUntil([] { return false; }, waitPolls);
        player.Stop();
        EXPECT_FALSE(player.IsPreparing());
        player.SetSource(MediaTest::DataPath("tiny.webm"));
        player.Play();
        PollUntil([] { return false; }, waitPolls);
    } // destroyed while preparing or decoding
    SUCCEED();
}
