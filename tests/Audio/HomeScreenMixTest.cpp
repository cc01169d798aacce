// The home screen through a real sound output: SDL's disk driver takes the place of the speakers and
// writes every sample the mixer hands it to a file. With the music, the characters' celebration and,
// on top of it, every voice and effect of the home screen started at one moment, what reaches the
// output stays below full scale, and it is real sound, not silence.
//
// The disk driver consumes sound in real time on its own thread, so the run is bounded in frames and
// wall time, and only the samples written are checked, never when they were written.

#include "Engine/Audio/AudioSource.h"
#include "Engine/Backend/SDL/Media/AudioDevice.h"
#include "Engine/Testing/Harness.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Panel/StartPanel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Engine::Backend::AudioDevice;

namespace {

struct DiskOutput {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("borrik-speakers-" + std::to_string(::getpid()) + ".raw");
    bool open = false;

    DiskOutput() {
        AudioDevice::Instance().Close();
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        AudioDevice::Instance().Open();
        // Anything opened later in this process gets the silent driver again.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        open = AudioDevice::Instance().GetMode() == AudioDevice::Mode::Sound;
    }
    ~DiskOutput() {
        AudioDevice::Instance().Close();
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    // The samples written so far; the device must be closed first so the file is complete.
    std::vector<float> Samples() const {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }
};

TEST(HomeScreenMix, EveryVoiceAndEffectOfTheHomeScreenAtOnceStaysBelowFullScale) {
    DiskOutput speakers;
    if (!speakers.open)
        GTEST_SKIP() << "SDL's disk audio driver is not available here";
    ASSERT_TRUE(AudioDevice::Instance().MixesFloat()) << "the file holds 32-bit float samples";
    const int channels = AudioDevice::Instance().OutputChannels();
    const int rate = AudioDevice::Instance().Frequency();
    {
        Engine::Testing::HarnessOptions options;
        options.withCamera = false; // the scene brings its own
        Engine::Testing::Harness h(options);
        ASSERT_TRUE(h.LoadScene("Main"));
        // The intro up to the moment the last character lands and the row starts to celebrate.
        h.Seconds(StartPanel::LastCharacterDelay + StartPanel::LastCharacterMoveTime);
        SoundManager* sound = SoundManager::Instance();
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->character && sound->sfx);
        // The worst the home screen can do: every one of its voices and its click together.
        for (const auto& clip : sound->characterSoundList)
            sound->character->PlayOneShot(clip);
        for (const auto& clip : sound->changeClothSfx)
            sound->character->PlayOneShot(clip);
        sound->PlaySFXButton();
        // About a second and a half of real time at the game's own pace, so the celebration's voices
        // that follow one another on the game clock sound too.
        for (int frame = 0; frame < 90; ++frame) {
            h.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    AudioDevice::Instance().Close();
    const std::vector<float> samples = speakers.Samples();
    ASSERT_GT(samples.size(), static_cast<std::size_t>(rate * channels))
        << "at least a second reached the device";
    float peak = 0;
    std::size_t atFullScale = 0;
    for (float s : samples) {
        peak = std::max(peak, std::abs(s));
        if (std::abs(s) >= 1.0f)
            ++atFullScale;
    }
    EXPECT_EQ(atFullScale, 0u) << "samples at or past full scale clip on the sound card";
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.3f) << "the voices reached the output, not only silence";
}

} // namespace
