#include "Engine/Backend/SDL/Media/AudioDevice.h"
#include "Engine/Backend/SDL/Media/AudioSourceCore.h"
#include "Engine/Backend/SDL/Media/ClipPreloader.h"
#include "Engine/Core/Log.h"
#include "Media/MediaTestData.h"

#include <SDL2/SDL_mixer.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace Engine::Backend;

namespace {

// The dummy driver mixes in real time, so sounds end by themselves; waits are bounded by a count of
// polls, never by a clock.
bool PumpUntil(const std::function<bool()>& done, int polls = 5000) {
    for (int i = 0; i < polls; ++i) {
        AudioDevice::Instance().Update();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void Pump(int polls) {
    for (int i = 0; i < polls; ++i) {
        AudioDevice::Instance().Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        AudioDevice::Instance().Open();
        ASSERT_EQ(AudioDevice::Instance().GetMode(), AudioDevice::Mode::Silent);
        std::string error;
        tone = AudioDevice::Instance().LoadClip(MediaTest::DataPath("tone.wav"), error); // 0.1 s
        ASSERT_TRUE(tone) << error;
    }
    AudioClipPtr tone;
};

} // namespace

TEST_F(Audio, ClipsLoadFromWavAndOggOnceAndFailClearly) {
    std::string error;
    auto ogg = AudioDevice::Instance().LoadClip(MediaTest::DataPath("tone.ogg"), error);
    ASSERT_TRUE(ogg) << error;
    EXPECT_NEAR(ogg->Length(), 0.2, 0.01);
    EXPECT_NEAR(tone->Length(), 0.1, 0.01);
    EXPECT_EQ(AudioDevice::Instance().LoadClip(MediaTest::DataPath("tone.wav"), error), tone);

    for (const std::string name : {"missing.wav", "garbage.mp4"}) {
        error.clear();
        EXPECT_FALSE(AudioDevice::Instance().LoadClip(MediaTest::DataPath(name), error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

TEST_F(Audio, ClipPlaysToItsEndOrLoopsUntilLoopingIsSwitchedOff) {
    AudioSourceCore source;
    source.SetClip(tone);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(PumpUntil([&] { return !source.IsPlaying(); }));

    source.SetLoop(true);
    source.Play();
    Pump(150); // well past three passes of the clip
    EXPECT_TRUE(source.IsPlaying());
    source.SetLoop(false); // the current pass finishes, then it stops
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(PumpUntil([&] { return !source.IsPlaying(); }));
}

TEST_F(Audio, OneShotsOverlapBesideTheClipAndGrowTheChannelTable) {
    AudioSourceCore source;
    source.SetVolume(0.5f);
    for (int i = 0; i < 40; ++i) {
        source.PlayOneShot(tone);
    }
    EXPECT_EQ(source.OneShotCount(), 40);
    EXPECT_GE(AudioDevice::Instance().ChannelCount(), 40);
    EXPECT_FALSE(source.IsPlaying()); // one-shots are not the clip
    EXPECT_TRUE(source.IsSounding());
    EXPECT_TRUE(PumpUntil([&] { return source.OneShotCount() == 0; }));
    EXPECT_FALSE(source.IsSounding());
}

TEST_F(Audio, StopSilencesClipAndOneShotsAndFreesTheirChannels) {
    AudioSourceCore voice;
    voice.SetClip(tone);
    voice.SetLoop(true);
    voice.Play();
    voice.PlayOneShot(tone);
    voice.Pause();
    voice.Stop();
    EXPECT_FALSE(voice.IsSounding());
    EXPECT_FALSE(voice.IsPaused());
    EXPECT_EQ(voice.OneShotCount(), 0);

    // A channel freed while paused must come back unpaused for the next sound.
    AudioSourceCore other;
    other.PlayOneShot(tone);
    other.PlayOneShot(tone);
    EXPECT_TRUE(other.IsSounding());
    EXPECT_TRUE(PumpUntil([&] { return other.OneShotCount() == 0; }));
}

// Run alone in its own process (as ctest runs each test), the pause falls within SDL's first
// millisecond, where the mixer used to drop pauses: the held one-shot must not run out.
TEST_F(Audio, PauseAllHoldsOnlyWhatSoundedAndResumeAllRestoresExactlyThat) {
    AudioSourceCore music, voice, pausedBefore, idle;
    music.SetClip(tone);
    music.SetLoop(true);
    music.Play();
    voice.PlayOneShot(tone);
    pausedBefore.SetClip(tone);
    pausedBefore.SetLoop(true);
    pausedBefore.Play();
    pausedBefore.Pause();

    AudioDevice::Instance().PauseAll();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(music.IsPaused());
    EXPECT_TRUE(voice.IsPaused());
    Pump(100); // held sounds do not run out while paused
    EXPECT_EQ(voice.OneShotCount(), 1);

    // A button click during the pause still sounds.
    idle.PlayOneShot(tone);
    EXPECT_TRUE(idle.IsSounding());

    AudioDevice::Instance().ResumeAll();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(voice.IsSounding());
    EXPECT_TRUE(pausedBefore.IsPaused());
    EXPECT_FALSE(pausedBefore.IsPlaying());
    EXPECT_TRUE(PumpUntil([&] { return voice.OneShotCount() == 0; }));
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(Audio, VolumeStaysWithinZeroToOne) {
    AudioSourceCore source;
    for (const auto& [asked, kept] : {std::pair{0.25f, 0.25f}, {1.7f, 1.0f}, {-0.3f, 0.0f}}) {
        source.SetVolume(asked);
        EXPECT_FLOAT_EQ(source.Volume(), kept);
    }
}

TEST_F(Audio, DestroyingAPlayingSourceLeavesNoStaleReport) {
    {
        AudioSourceCore source;
        source.PlayOneShot(tone);
        source.SetClip(tone);
        source.Play();
    }
    AudioSourceCore next;
    next.PlayOneShot(tone);
    Pump(10);
    EXPECT_TRUE(PumpUntil([&] { return next.OneShotCount() == 0; }));
}

// The worker decodes with SDL, whose per-thread state must go with the worker: under the leak
// checker this fails when a worker that decoded a clip ends without freeing it.
TEST_F(Audio, ClipDecodedOnTheWorkerIsTakenWholeAndTheEndedWorkerLeavesNothing) {
    const std::string path = MediaTest::DataPath("tone.ogg");
    ClipPreloader preloader;
    Mix_Chunk* chunk = nullptr;
    std::string error;
    bool taken = false;
    // A clip not started yet is handed back to the caller, so ask again until the worker has it.
    for (int i = 0; i < 500 && !taken; ++i) {
        preloader.Request(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        taken = preloader.Take(path, chunk, error);
    }
    ASSERT_TRUE(taken);
    ASSERT_NE(chunk, nullptr) << error;
    EXPECT_GT(chunk->alen, 0u);
    Mix_FreeChunk(chunk);

    std::string missingError;
    const std::string missing = MediaTest::DataPath("missing.ogg");
    taken = false;
    for (int i = 0; i < 500 && !taken; ++i) {
        preloader.Request(missing);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        taken = preloader.Take(missing, chunk, missingError);
    }
    ASSERT_TRUE(taken);
    EXPECT_EQ(chunk, nullptr);
    EXPECT_FALSE(missingError.empty());
    preloader.Stop();
}
