// The sound manager in the gallery scene on the dummy sound driver: every named operation sounds a
// real clip of the sound table, the music and mute rules, and silencing when a session ends.

#include "Game/Script/Manager/SoundManager.h"

#include "Engine/Audio/AudioSource.h"
#include "Engine/Testing/Harness.h"
#include "Game/Script/Gallery/SoundGalleryButton.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Loads the gallery scene for each test and runs one frame before fetching the manager. The
// manager is reached through its static instance, so the pointer is borrowed and never deleted
// here.
struct SoundTest : ::testing::Test {
    Testing::Harness h;
    SoundManager* sound = nullptr;

    void SetUp() override {
        ASSERT_TRUE(h.LoadScene("Gallery"));
        h.Step();
        sound = SoundManager::Instance();
        ASSERT_TRUE(sound);
    }
    std::vector<AudioSource*> Channels() const {
        return {sound->bgm.Get(), sound->sfx.Get(), sound->character.Get(), sound->ingameSfx.Get()};
    }
    // Ends with a frame so that the next operation starts from silence in a frame of its own.
    void Silence() {
        for (AudioSource* c : Channels())
            c->Stop();
        h.Step();
    }
};

TEST_F(SoundTest, EveryNamedOperationSoundsARealClip) {
    for (AudioSource* c : Channels())
        ASSERT_TRUE(c);
    for (const auto& op : SoundGalleryButton::Operations()) {
        // The one operation whose purpose is to make no sound, so the check below cannot apply to
        // it.
        if (op.name == "StopAudio")
            continue;
        Silence();
        h.Log().Clear();
        op.play(*sound);
        // Operations use different channels, so one sounding channel is enough. The log is checked
        // too, because an operation could report a missing clip while another channel still plays.
        bool sounding = false;
        for (AudioSource* c : Channels())
            sounding = sounding || c->IsSounding();
        EXPECT_TRUE(sounding) << op.name;
        EXPECT_EQ(h.Log().Count(LogLevel::Error), 0) << op.name;
    }
}

TEST_F(SoundTest, TheTableHoldsRealClipsForEveryIndexInUse) {
    struct List {
        const char* name;
        const SoundManager::Clips& clips;
        std::size_t atLeast;
    };
    // The numbers are lower bounds: 5 for the music means indexes 0 to 4 must exist, and a list
    // may grow without touching this test.
    const List lists[] = {{"bgm", sound->bgmList, 5},
                          {"sfx", sound->sfxList, 6},
                          {"characterSound", sound->characterSoundList, 9},
                          {"sessionSound", sound->sessionSoundList, 6},
                          {"cleanClassroomSfx", sound->cleanClassroomSfx, 1},
                          {"cleanBathroomSfx", sound->cleanBathroomSfx, 4},
                          {"boatSfx", sound->boatSfx, 2},
                          {"mixColorSfx", sound->mixColorSfx, 4},
                          {"colorPictureSfx", sound->colorPictureSfx, 3},
                          {"colorItemSfx", sound->colorItemSfx, 6},
                          {"changeClothSfx", sound->changeClothSfx, 2},
                          {"colorMix", sound->colorMix, 1},
                          {"colorSound", sound->colorSfx, 1}};
    for (const List& l : lists) {
        EXPECT_GE(l.clips.size(), l.atLeast) << l.name;
        for (const auto& clip : l.clips) {
            // Fatal, because the next line reads through the clip. The length check then rules out
            // clips that loaded but hold next to nothing.
            ASSERT_TRUE(clip) << l.name;
            EXPECT_GT(clip->length, 0.05f) << l.name << ": " << clip->name;
        }
    }
}

TEST_F(SoundTest, AVoiceAskedForInTheSameFrameFollowsAndAStopDropsItWhileItWaits) {
    // Both cases stop the first voice by hand, so whatever sounds after the wait can only be the
    // second one. Stopping the channel leaves the queued voice alone, while StopAudio drops it.
    struct Case {
        const char* name;
        bool stopAudio;
        bool secondSounds;
    } cases[] = {{"left alone", false, true}, {"session over", true, false}};
    for (const Case& c : cases) {
        Silence();
        sound->PlayHello();
        sound->PlayCorrect(); // waits its turn
        AudioSource* voices = sound->character.Get();
        voices->Stop(); // the first one only: the second has not started yet
        EXPECT_FALSE(voices->IsSounding()) << c.name;
        if (c.stopAudio)
            sound->StopAudio();
        // Runs just past the stagger, so the second voice has had its turn but has barely begun.
        h.Seconds(SoundManager::VoiceStagger + 0.05f);
        EXPECT_EQ(voices->IsSounding(), c.secondSounds) << c.name;
    }
}

TEST_F(SoundTest, MusicChangesOnlyWhileNothingIsMutedAndUnmutingKeepsTheTrack) {
    AudioSource* bgm = sound->bgm.Get();
    sound->PlayBGM();
    EXPECT_EQ(bgm->GetClip(), sound->bgmList[0]);

    struct Case {
        const char* name;
        void (SoundManager::*mute)();
        void (SoundManager::*unmute)();
    };
    // Muting the effects blocks a music change just as muting the music does, so the same steps
    // run for both pairs through member pointers. The wait gives a delayed change time to show,
    // and after unmuting the old track must still be there.
    for (const Case& c : {Case{"music muted", &SoundManager::MuteBGM, &SoundManager::UnmuteBGM},
                          Case{"effects muted", &SoundManager::MuteSound, &SoundManager::UnmuteSound}}) {
        (sound->*c.mute)();
        sound->ChangeBGM(3);
        h.Seconds(1.2f);
        EXPECT_EQ(bgm->GetClip(), sound->bgmList[0]) << c.name;
        (sound->*c.unmute)();
    }
    EXPECT_FLOAT_EQ(bgm->GetVolume(), 0.6f);

    // The clip changes within the call, and only the volume fades over the following frames.
    // Muting right away therefore catches the fade while it is running.
    sound->ChangeBGM(2);
    EXPECT_EQ(bgm->GetClip(), sound->bgmList[2]);
    EXPECT_TRUE(bgm->IsPlaying());
    sound->MuteBGM();
    h.Seconds(1.2f); // the fade that was running must not lift the muted music
    EXPECT_FLOAT_EQ(bgm->GetVolume(), 0);
    sound->UnmuteBGM();
    EXPECT_FLOAT_EQ(bgm->GetVolume(), 0.6f);
    EXPECT_EQ(bgm->GetClip(), sound->bgmList[2]);
    EXPECT_TRUE(bgm->IsPlaying());
}

TEST_F(SoundTest, MutingSetsTheChannelVolumesAndColourSoundsIgnoreTheFlags) {
    sound->MuteSound();
    EXPECT_TRUE(sound->isMuteSound);
    EXPECT_FALSE(sound->isMuteBgm);
    for (AudioSource* c : {sound->sfx.Get(), sound->character.Get(), sound->ingameSfx.Get()})
        EXPECT_FLOAT_EQ(c->GetVolume(), 0);
    // Plays while the effects are still muted and lifts its channel's volume to 1 regardless.
    sound->PlaySfxColor(2);
    EXPECT_FLOAT_EQ(sound->ingameSfx->GetVolume(), 1);
    sound->UnmuteSound();
    // Unmuting sets fixed levels and does not restore earlier ones: the in-game channel goes from
    // 1 to 0.9.
    EXPECT_FLOAT_EQ(sound->sfx->GetVolume(), 1);
    EXPECT_FLOAT_EQ(sound->character->GetVolume(), 1);
    EXPECT_FLOAT_EQ(sound->ingameSfx->GetVolume(), 0.9f);
}

TEST_F(SoundTest, EndingOrLeavingASessionStopsTheWaterLoopAndTheVoice) {
    // The first pass completes the session and the second returns from it. Each pass starts the
    // water again, so the second also shows that the loop can be restarted after being cleared.
    for (int leave = 0; leave < 2; ++leave) {
        sound->PlaySfxWater();
        sound->PlayCleanClassroom();
        h.Step(30);
        EXPECT_TRUE(sound->ingameSfx->IsPlaying());
        EXPECT_TRUE(sound->ingameSfx->loop);
        if (leave)
            QFX::EventDispatcher::Instance().Dispatch(EventKey::OnReturnIngame{});
        else
            QFX::EventDispatcher::Instance().Dispatch(EventKey::OnCompleteSession{.id = 3});
        // No frame runs after the dispatch, so the channels have to be silenced within the event
        // call itself.
        EXPECT_FALSE(sound->ingameSfx->IsSounding()) << leave;
        EXPECT_FALSE(sound->ingameSfx->loop);
        EXPECT_FLOAT_EQ(sound->ingameSfx->GetVolume(), 0.6f);
        EXPECT_FALSE(sound->character->IsSounding()) << leave;
    }
}

TEST_F(SoundTest, AMissingIndexIsReportedAndPlaysNothing) {
    Silence();
    // An index past the end of the list must give one error naming the list and the index, with
    // nothing sounding.
    sound->PlayColorMix(99);
    EXPECT_FALSE(sound->ingameSfx->IsSounding());
    EXPECT_EQ(h.Log().Count(LogLevel::Error, "no clip 99 in colorMix"), 1);
}

TEST_F(SoundTest, TheFirstSoundManagerStaysTheInstanceAcrossSceneLoads) {
    SoundManager* first = sound;
    // The fixture has already loaded this scene once, so the second load brings another manager,
    // which must not replace the first.
    ASSERT_TRUE(h.LoadScene("Gallery"));
    h.Step();
    EXPECT_EQ(SoundManager::Instance(), first);
}

} // namespace
