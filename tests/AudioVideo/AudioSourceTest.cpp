// Audio sources on scene objects, on the dummy sound driver: designer data, the clip and one-shots,
// pausing everything at once, and silence when a source goes away.

#include "Engine/Audio/AudioSource.h"

#include "AudioVideo/AudioVideoTestSupport.h"
#include "Engine/Content/Assets.h"
#include "Engine/Scene/GameObject.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

using namespace Engine;
using AudioVideoTest::Frames;
using AudioVideoTest::FramesUntil;

namespace {

// Tests sources against the real mixer by comparing what a source reports about itself with the
// number of channels the mixer holds busy. Each test gets a scratch content folder and a harness
// that reads from it, so clips load by asset name from files put there during setup. Sources start
// silent, and frames are stepped with a short real sleep so that the 0.1 s tone can run out. The
// harness is released before the shared tone, and the folder is deleted last.
struct AudioSourceTest : ::testing::Test {
    AudioVideoTest::ScratchContent content;
    std::unique_ptr<Testing::Harness> h;
    std::shared_ptr<AudioClip> tone; // 0.1 s

    void SetUp() override {
        content.Copy(AudioVideoTest::MediaData("tone.wav"), "Sounds/Tone.wav");
        content.Copy(AudioVideoTest::MediaData("tone.ogg"), "Sounds/Long tone.ogg");
        // The RIFF and WAVE marks sit where a wave file has them, so the file is found and looks
        // right at its start, but no sound data follows.
        content.Write("Sounds/Broken.wav", "RIFF....WAVEnot really a sound");
        Testing::HarnessOptions o;
        o.contentDir = content.dir.string();
        h = std::make_unique<Testing::Harness>(o);
        tone = Assets::LoadAudioClip("Sounds/Tone");
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use tone
        // without checking it.
        ASSERT_TRUE(tone);
    }
    void TearDown() override { h.reset(); }

    // With playOnAwake off, a source sounds only when the test asks. The pointer is borrowed from
    // the scene object and is dead once that object is destroyed.
    AudioSource* MakeSource(const std::string& name) {
        auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
        source->playOnAwake = false;
        return source;
    }
    // Channels the mixer is playing (paused ones included): what is really left sounding.
    static int MixerVoices() { return Mix_Playing(-1); }
};

} // namespace

TEST_F(AudioSourceTest, ClipAssetsDecodeByNameWithTheirLengthAndBadOnesFailWithOneLine) {
    EXPECT_NEAR(tone->length, 0.1f, 0.01f);
    EXPECT_TRUE(tone->backendData);
    // Pointers are compared, so a second load must hand back the same clip object, not an equal
    // copy.
    EXPECT_EQ(Assets::LoadAudioClip("Sounds/Tone"), tone);
    auto ogg = Assets::LoadAudioClip("Sounds/Long tone");
    ASSERT_TRUE(ogg);
    EXPECT_NEAR(ogg->length, 0.2f, 0.01f);

    // The first file exists but does not decode; the second does not exist at all. Both must fail
    // the same way.
    for (const char* name : {"Sounds/Broken", "Sounds/Nowhere"}) {
        h->Log().Clear();
        EXPECT_FALSE(Assets::LoadAudioClip(name)) << name;
        EXPECT_EQ(h->Log().Count(LogLevel::Error), 1) << name;
        // substr(7) drops "Sounds/", so the single error line must contain "Broken" or "Nowhere".
        EXPECT_EQ(h->Log().Count(LogLevel::Error, std::string(name).substr(7)), 1) << name;
    }
}

TEST_F(AudioSourceTest, DesignerFieldsLoadAndPlayOnAwakeStartsTheLoopingClip) {
    content.Write("Speaker.json", R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "Sounds/Tone", "volume": 0.4, "loop": true, "playOnAwake": true}]})");
    content.Write("Quiet.json", R"({"name": "Quiet", "components": [
        {"type": "AudioSource", "clip": "Sounds/Tone", "playOnAwake": false}]})");
    GameObject* speaker = h->Instantiate("Speaker");
    ASSERT_TRUE(speaker);
    auto* source = speaker->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->clip, tone);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.4f);
    EXPECT_TRUE(source->IsPlaying());
    // 60 frames sleep at least 2 ms each, so 120 ms or more pass against a clip of 100 ms.
    Frames(*h, 60); // more than one pass of the clip
    EXPECT_TRUE(source->IsPlaying());

    auto* quiet = h->Instantiate("Quiet")->GetComponent<AudioSource>();
    EXPECT_FALSE(quiet->IsPlaying());
}

TEST_F(AudioSourceTest, ClipPlaysOnceUnlessLoopingAndOneShotsOverlapBesideIt) {
    AudioSource* source = MakeSource("Channel");
    source->SetClip(tone);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(FramesUntil(*h, [&] { return !source->IsPlaying(); }));

    source->SetLoop(true);
    source->Play();
    for (int i = 0; i < 3; ++i)
        source->PlayOneShot(tone, 0.5f);
    // One looping clip and three one-shots. They are counted before any frame is stepped, so none
    // has had time to end.
    EXPECT_EQ(MixerVoices(), 4);
    Frames(*h, 80); // the one-shots end, the loop goes on
    EXPECT_EQ(MixerVoices(), 1);
    EXPECT_TRUE(source->IsPlaying());

    // A one-shot alone is not "the clip playing", but it sounds.
    source->Stop();
    source->PlayOneShot(tone);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsSounding());
    // The source is still set to loop, so this wait ends only because a one-shot ignores that
    // flag.
    EXPECT_TRUE(FramesUntil(*h, [&] { return !source->IsSounding(); }));
}

TEST_F(AudioSourceTest, VolumeIsKeptWithinZeroToOneWhetherSetOrWrittenDirectly) {
    AudioSource* source = MakeSource("Channel");
    for (const auto& [asked, kept] : {std::pair{0.6f, 0.6f}, {1.5f, 1.0f}, {-0.2f, 0.0f}}) {
        source->SetVolume(asked);
        EXPECT_FLOAT_EQ(source->GetVolume(), kept) << asked;
        // A direct write goes round SetVolume, so the range is restored during the step: 1.5 reads
        // back as 1.0 afterwards.
        source->volume = asked; // as a tween writes it
        h->Step();
        EXPECT_FLOAT_EQ(source->volume, kept) << asked;
    }
}

TEST_F(AudioSourceTest, PauseAllHoldsWhatSoundedAndResumeAllRestoresExactlyThat) {
    AudioSource* music = MakeSource("Music");
    AudioSource* voice = MakeSource("Voice");
    AudioSource* pausedBefore = MakeSource("PausedBefore");
    AudioSource* button = MakeSource("Button");
    music->SetClip(tone);
    music->SetLoop(true);
    music->Play();
    voice->PlayOneShot(tone);
    pausedBefore->SetClip(tone);
    pausedBefore->SetLoop(true);
    pausedBefore->Play();
    pausedBefore->Pause();

    AudioSource::PauseAll();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(music->IsPaused());
    EXPECT_TRUE(voice->IsPaused());
    Frames(*h, 60); // held sounds do not run out while paused
    EXPECT_TRUE(voice->IsPaused());
    // Music, voice and pausedBefore each keep their channel while held. At least 120 ms have
    // passed, so a voice still running would have ended and left two.
    EXPECT_EQ(MixerVoices(), 3);

    button->PlayOneShot(tone); // a click on the ad itself still sounds
    EXPECT_TRUE(button->IsSounding());
    AudioSource::PauseAll(); // a second pause changes nothing
    // Pauses do not nest: one ResumeAll undoes both PauseAll calls.
    AudioSource::ResumeAll();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(voice->IsSounding());
    EXPECT_TRUE(pausedBefore->IsPaused());
    EXPECT_TRUE(FramesUntil(*h, [&] { return !voice->IsSounding(); }));
    EXPECT_TRUE(music->IsPlaying());

    AudioSource::ResumeAll(); // nothing left to resume: the source paused on its own stays paused
    EXPECT_TRUE(pausedBefore->IsPaused());
}

TEST_F(AudioSourceTest, DestroyingOrDeactivatingASourceSilencesItsSounds) {
    AudioSource* music = MakeSource("Music");
    music->SetClip(tone);
    music->SetLoop(true);
    music->Play();
    music->PlayOneShot(tone);
    AudioSource* voice = MakeSource("Voice");
    voice->SetClip(tone);
    voice->SetLoop(true);
    voice->Play();
    EXPECT_EQ(MixerVoices(), 3);

    GameObject::Destroy(music->GetGameObject());
    h->Step();
    // Both of the music's channels, the loop and the one-shot, are gone and only the voice is
    // left. Destroy is given a step to take effect, while SetActive(false) below is checked
    // without one.
    EXPECT_EQ(MixerVoices(), 1);

    voice->GetGameObject()->SetActive(false);
    EXPECT_EQ(MixerVoices(), 0);
    h->Log().Clear();
    voice->Play(); // an inactive source cannot play, and says so
    EXPECT_EQ(MixerVoices(), 0);
    EXPECT_EQ(h->Log().Count(LogLevel::Warning, "Voice"), 1);

    // MakeSource turned this off; with it on, activating the object starts the clip without a call
    // to Play.
    voice->playOnAwake = true;
    voice->GetGameObject()->SetActive(true);
    EXPECT_TRUE(voice->IsPlaying());
}

TEST_F(AudioSourceTest, TheAppInTheBackgroundIsSilentAndComingBackKeepsAnAdsPause) {
    AudioSource* music = MakeSource("Music");
    AudioSource* effects = MakeSource("Effects");
    for (AudioSource* source : {music, effects}) {
        source->SetClip(tone);
        source->SetLoop(true);
        source->Play();
    }
    AudioSource::PauseAll();
    // Now the two sources differ: music is held by PauseAll and effects runs. The trip to the
    // background must bring back that difference, not start both.
    effects->UnPause(); // resumed by hand while the ad is up
    // An injected event is given a step to be handled before the sources are checked.
    h->GetRuntime().InjectEvent({Backend::PlatformEvent::Kind::Pause});
    h->Step();
    EXPECT_TRUE(music->IsPaused());
    EXPECT_TRUE(effects->IsPaused());
    h->GetRuntime().InjectEvent({Backend::PlatformEvent::Kind::Resume});
    h->Step();
    EXPECT_TRUE(effects->IsPlaying());
    EXPECT_TRUE(music->IsPaused()) << "the ad's pause still holds";
    AudioSource::ResumeAll();
    EXPECT_TRUE(music->IsPlaying());
}
