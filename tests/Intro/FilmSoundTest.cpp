// The film's sound: decoded from the file into the mixer's format, cut at its limit, missing or
// broken tracks reported, restarted only when it has drifted from the picture, and actually mixed
// out of a real sound device while the film plays (SDL's disk driver stands in for speakers).

#include "AudioVideo/AudioVideoTestSupport.h"
#include "Engine/Backend/SDL/Media/AudioDevice.h"
#include "Engine/Backend/SDL/Media/VideoSound.h"
#include "Engine/Backend/SDL/Media/VideoSoundTrack.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/RawImage.h"
#include "Engine/Video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

using namespace Engine::Backend;

namespace {

// Built from the source folder fixed at compile time, so the test finds the film from any working
// directory.
const std::string IntroFilm = std::string(BORRIK_SOURCE_DIR) + "/Content/Video/Intro.mp4";

// Peak of the samples from `from` to `to` seconds, 0..1.
float Peak(const PcmTrack& t, double from, double to) {
    // The time is cut to a whole frame before it is multiplied by the channel count, so the range
    // starts on a first channel. One second at 48000 Hz in stereo is index 96000.
    const auto begin = static_cast<std::size_t>(from * t.rate) * static_cast<std::size_t>(t.channels);
    // Clamped to the track's size, so a range that runs past the end is cut short. A range wholly
    // past the end leaves the loop empty and gives 0.
    const auto end = std::min(t.samples.size(),
                              static_cast<std::size_t>(to * t.rate) * static_cast<std::size_t>(t.channels));
    int peak = 0;
    for (std::size_t i = begin; i < end; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(t.samples[i])));
    // A sample of 32767 counts as 1, so the 0.3 asked for below is a sample of about 9830.
    return static_cast<float>(peak) / 32767.0f;
}

TEST(FilmSound, TheIntroFilmsTrackDecodesToTheMixersFormatAndFollowsThePicture) {
    PcmTrack track;
    std::string error, note;
    ASSERT_EQ(DecodeSoundTrack(IntroFilm, 48000, 2, VideoSound::MaxSeconds, nullptr, track, error, note),
              SoundTrackResult::Decoded)
        << error;
    EXPECT_EQ(track.rate, 48000);
    EXPECT_EQ(track.channels, 2);
    EXPECT_NEAR(track.Seconds(), 7.0, 0.1);
    // The note stays empty when the whole track fits under the limit; the next test shows it
    // filled by a cut.
    EXPECT_TRUE(note.empty()) << note;
    // The three windows tie the sound to the picture's time: a track that started too early would
    // bring the tune into the first 0.15 s.
    EXPECT_LT(Peak(track, 0, 0.15), 0.05f) << "quiet before the tune starts";
    EXPECT_GT(Peak(track, 1.0, 2.0), 0.3f) << "the chord and Borrik's name when the title lands";
    EXPECT_LT(Peak(track, 6.95, 7.0), 0.1f) << "faded out at the end";

    PcmTrack mono;
    ASSERT_EQ(DecodeSoundTrack(IntroFilm, 22050, 1, VideoSound::MaxSeconds, nullptr, mono, error, note),
              SoundTrackResult::Decoded);
    // At 22050 Hz in mono, 7 s is about 154350 samples instead of 672000, so the length comes out
    // the same only if rate and channels are both taken into account.
    EXPECT_NEAR(mono.Seconds(), 7.0, 0.1) << "any rate and channel count the mixer asks for";
}

TEST(FilmSound, ALongTrackIsCutAtItsLimitAndSaysSo) {
    PcmTrack track;
    std::string error, note;
    // A cut is still a success: the result is Decoded and only the note tells of it.
    ASSERT_EQ(DecodeSoundTrack(IntroFilm, 48000, 2, 2.0, nullptr, track, error, note),
              SoundTrackResult::Decoded);
    // Exact, not approximate: the cut falls on a whole frame, 2 s being 96000 frames or 192000
    // samples.
    EXPECT_DOUBLE_EQ(track.Seconds(), 2.0);
    EXPECT_NE(note.find("Intro.mp4"), std::string::npos) << note;
    EXPECT_NE(note.find("longer than 2 s"), std::string::npos) << note;
}

TEST(FilmSound, AFilmWithoutSoundOrAFileThatIsNoFilmIsToldApart) {
    PcmTrack track;
    std::string error, note;
    // A film without a sound track is an outcome of its own, not a failure, so the error text
    // stays empty.
    EXPECT_EQ(DecodeSoundTrack(std::string(BORRIK_SOURCE_DIR) + "/Content/Video/Demo.webm", 48000, 2, 10,
                               nullptr, track, error, note),
              SoundTrackResult::NoSound);
    EXPECT_TRUE(error.empty());

    AudioVideoTest::ScratchContent scratch;
    scratch.Write("Broken.mp4", "not a film at all");
    const std::string broken = (scratch.dir / "Broken.mp4").string();
    EXPECT_EQ(DecodeSoundTrack(broken, 48000, 2, 10, nullptr, track, error, note), SoundTrackResult::Error);
    // The error was still empty before this call, so the path found in it comes from the broken
    // file.
    EXPECT_NE(error.find(broken), std::string::npos) << error;
}

TEST(FilmSound, TheSoundIsRestartedOnlyWhenItHasDriftedFromThePicture) {
    struct Case {
        double sound, video;
        bool restart;
    } cases[] = {{1.0, 1.0, false}, {1.1, 1.0, false}, {0.9, 1.0, false},
                 {1.2, 1.0, true},  {0.8, 1.0, true},  {3.0, 0.5, true}};
    // A difference of 0.1 s is tolerated and one of 0.2 s is not, whether the sound is ahead or
    // behind. Where the limit lies between the two is left open.
    for (const Case& c : cases)
        EXPECT_EQ(VideoSound::NeedsRestart(c.sound, c.video), c.restart) << c.sound << " against " << c.video;
}

TEST(FilmSound, PlayingTheFilmOnASoundDeviceMixesItsSoundOut) {
    AudioVideoTest::ScratchContent scratch;
    const std::string out = (scratch.dir / "speakers.raw").string();
    // The disk driver is a real output for SDL: whatever is mixed is written to the file.
    AudioDevice::Instance().Close();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    // SDL reads the driver's name when audio is opened, so the variables are set first, on a
    // closed device. Afterwards the name goes back to "dummy", so a later opening does not write
    // to this file.
    const bool open = AudioDevice::Instance().Open();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A successful Open is not enough: the device must also be in Sound mode, or there would be no
    // mixed samples to read.
    if (!open || AudioDevice::Instance().GetMode() != AudioDevice::Mode::Sound) {
        AudioDevice::Instance().Close();
        GTEST_SKIP() << "SDL's disk audio driver is not available here";
    }
    {
        // The inner scope ends the harness before the device is closed and its file is read.
        Engine::Testing::Harness h;
        Engine::GameObject* screen = Engine::GameObject::Create("Screen");
        auto* image = screen->AddComponent<Engine::UI::RawImage>();
        auto* player = screen->AddComponent<Engine::VideoPlayer>();
        player->targetImage = image;
        player->playOnAwake = false;
        player->SetSource(IntroFilm);
        player->Play();
        // Real time passes for the device: about two seconds of the film, into the chord.
        ASSERT_TRUE(AudioVideoTest::FramesUntil(
            h, [&] { return player->Time() > 1.8; }, 3000));
        // Steps alone run faster than real time, while the device takes sound at its own pace. The
        // 40 pauses of 20 ms give it at least 0.8 s more.
        for (int i = 0; i < 40; ++i) {
            h.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        player->Stop();
    }
    ASSERT_TRUE(AudioDevice::Instance().MixesFloat()) << "the file holds 32-bit float samples";
    // Closed before the file is read, so that the driver has finished writing it.
    AudioDevice::Instance().Close();
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), static_cast<std::size_t>(AudioDevice::MixRate) * 2u * sizeof(float)) << "the device took at least a second of sound";
    float peak = 0;
    // The condition leaves out an incomplete sample at the end. The bytes are copied into a float
    // because a char buffer may not be read as floats directly.
    for (std::size_t i = 0; i + sizeof(float) <= bytes.size(); i += sizeof(float)) {
        float s = 0;
        std::memcpy(&s, bytes.data() + i, sizeof s);
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_GT(peak, 0.09f) << "the film's sound reached the output, not only silence";
}

} // namespace
