// The master output's limiter: untouched below its ceiling, never above it however many voices add
// up, one gain for both sides of a stereo frame, and the level coming back once the loud moment passed.

#include "Engine/Backend/SDL/Audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using Engine::Backend::MasterLimiter;

namespace {

constexpr int Rate = 48000;

// `seconds` of interleaved stereo: `voices` sines of `level` each, slightly detuned so their peaks
// line up now and then as real voices do.
std::vector<float> Voices(int voices, float level, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * Rate) * 2, 0.0f);
    for (int v = 0; v < voices; ++v) {
        const double hz = 220.0 * (1.0 + 0.013 * v);
        for (std::size_t f = 0; f < out.size() / 2; ++f) {
            const auto s = static_cast<float>(level * std::sin(2 * std::numbers::pi * hz * f / Rate));
            out[2 * f] += s;
            out[2 * f + 1] += s;
        }
    }
    return out;
}

float Peak(const std::vector<float>& s, std::size_t from = 0) {
    float peak = 0;
    for (std::size_t i = from; i < s.size(); ++i)
        peak = std::max(peak, std::abs(s[i]));
    return peak;
}

TEST(MasterLimiter, SoundBelowTheCeilingPassesUntouched) {
    MasterLimiter limiter;
    limiter.Configure(Rate, 2);
    std::vector<float> mix = Voices(2, 0.4f, 0.5);
    const std::vector<float> original = mix;
    limiter.Process(mix.data(), mix.size());
    EXPECT_EQ(mix, original);
    EXPECT_FLOAT_EQ(limiter.Gain(), 1);
}

TEST(MasterLimiter, NoSumOfVoicesGoesPastTheCeiling) {
    struct Case {
        int voices;
        float level;
    } cases[] = {{2, 0.7f}, {6, 0.7f}, {12, 1.0f}, {40, 1.0f}};
    for (const Case& c : cases) {
        MasterLimiter limiter;
        limiter.Configure(Rate, 2);
        std::vector<float> mix = Voices(c.voices, c.level, 0.5);
        ASSERT_GT(Peak(mix), 1.0f) << "the case must clip without the limiter";
        // The mixer hands over buffers of its own size; state must carry across them.
        for (std::size_t at = 0; at < mix.size(); at += 2048)
            limiter.Process(mix.data() + at, std::min<std::size_t>(2048, mix.size() - at));
        EXPECT_LE(Peak(mix), MasterLimiter::Ceiling) << c.voices << " voices of " << c.level;
        EXPECT_GT(Peak(mix), 0.9f * MasterLimiter::Ceiling) << "turned down to the ceiling, not below";
    }
}

TEST(MasterLimiter, BothSidesOfAFrameShareOneGain) {
    MasterLimiter limiter;
    limiter.Configure(Rate, 2);
    std::vector<float> frame{1.94f, 0.5f}; // loud left, quiet right
    limiter.Process(frame.data(), frame.size());
    EXPECT_FLOAT_EQ(frame[0], MasterLimiter::Ceiling);
    EXPECT_FLOAT_EQ(frame[1], 0.5f * MasterLimiter::Ceiling / 1.94f) << "the right side keeps its share";
}

TEST(MasterLimiter, TheLevelComesBackSlowlyAfterALoudMoment) {
    MasterLimiter limiter;
    limiter.Configure(Rate, 2);
    std::vector<float> loud = Voices(6, 0.7f, 0.2);
    limiter.Process(loud.data(), loud.size());
    const float during = limiter.Gain();
    EXPECT_LT(during, 0.7f);

    std::vector<float> quiet = Voices(1, 0.3f, 1.5);
    limiter.Process(quiet.data(), quiet.size());
    const std::size_t tenth = static_cast<std::size_t>(0.1 * Rate) * 2;
    EXPECT_LT(Peak(std::vector<float>(quiet.begin(), quiet.begin() + static_cast<std::ptrdiff_t>(tenth))),
              0.3f * 0.9f)
        << "no jump back to full level right after the peak (it would pump)";
    EXPECT_FLOAT_EQ(limiter.Gain(), 1) << "back to untouched well within a second and a half";
    EXPECT_NEAR(Peak(quiet, quiet.size() - tenth), 0.3f, 0.01f);
}

TEST(MasterLimiter, ABrokenSampleIsSilencedInsteadOfMutingEverythingAfterIt) {
    MasterLimiter limiter;
    limiter.Configure(Rate, 2);
    std::vector<float> mix{std::nanf(""), 0.2f, INFINITY, -0.2f, 0.5f, 0.5f};
    limiter.Process(mix.data(), mix.size());
    EXPECT_EQ(mix, (std::vector<float>{0, 0.2f, 0, -0.2f, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(limiter.Gain(), 1);
}

} // namespace
