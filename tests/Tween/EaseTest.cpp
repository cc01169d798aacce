#include "Engine/Tween/Ease.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine::Tween;

namespace {

struct EasePoint {
    Ease ease;
    float t;
    float expected;
    float overshoot = DefaultOvershoot;
};

// Reference values of the classic curves, worked out by hand from their closed forms.
const EasePoint KnownPoints[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::InOutQuint, 0.75f, 0.984375f},
    {Ease::InSine, 0.5f, 0.2928932f},
    {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::OutCirc, 0.5f, 0.8660254f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
    // Amplitude 1 gives the textbook elastic; the default amplitude (1.70158) swings wider.
    {Ease::OutElastic, 0.5f, 1.015625f, 1.0f},
    {Ease::InElastic, 0.5f, -0.015625f, 1.0f},
};

} // namespace

TEST(Ease, ClassicCurvesAtKnownPoints) {
    for (const EasePoint& p : KnownPoints)
        EXPECT_NEAR(Evaluate(p.ease, p.t, p.overshoot), p.expected, 1e-5f)
            << EaseName(p.ease) << " at " << p.t;
}

TEST(Ease, EveryNonFlashCurveRunsFromZeroToOne) {
    for (int e = static_cast<int>(Ease::Linear); e < static_cast<int>(Ease::Flash); ++e) {
        Ease ease = static_cast<Ease>(e);
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-5f) << EaseName(ease);
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-5f) << EaseName(ease);
    }
}

TEST(Ease, ElasticAmplitudeAndPeriod) {
    EXPECT_GT(std::fabs(Evaluate(Ease::OutElastic, 0.2f) - 1),
              std::fabs(Evaluate(Ease::OutElastic, 0.2f, 1.0f) - 1));
    // Amplitudes below 1 cannot reach the end value and count as 1.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutElastic, 0.3f, 0.5f), Evaluate(Ease::OutElastic, 0.3f, 1.0f));
    // A period of 0 means the usual 0.3 of the duration.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutElastic, 0.3f, 1.0f, 0.0f),
                    Evaluate(Ease::OutElastic, 0.3f, 1.0f, 0.3f));
}

TEST(Ease, BackOvershootIsTheGivenAmount) {
    // A bigger overshoot dips further below the start.
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f, 4.0f), Evaluate(Ease::InBack, 0.3f, 1.0f));
    // Zero overshoot makes InBack a plain cubic.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
}

TEST(Ease, FlashCountsHalfFlashes) {
    struct Case {
        Ease ease;
        float count, period, t, expected;
    };
    const Case cases[] = {
        {Ease::Flash, 1, 0, 0.4f, 0.4f},  // one half flash: a straight rise
        {Ease::Flash, 2, 0, 0.25f, 0.5f}, // up ...
        {Ease::Flash, 2, 0, 0.5f, 1.0f},  // ... peak ...
        {Ease::Flash, 2, 0, 1.0f, 0.0f},  // ... and back: an even count ends at the start
        {Ease::Flash, 3, 0, 1.0f, 1.0f},  // an odd count ends at the end
        {Ease::Flash, 3, 0, 0.5f, 0.5f},  // falling through the middle of the second half flash
        {Ease::InFlash, 2, 0, 0.25f, 0.25f},
        {Ease::OutFlash, 2, 0, 0.25f, 0.75f},
        {Ease::InOutFlash, 2, 0, 0.125f, 0.125f},
        {Ease::Flash, 2, 1, 0.5f, 0.5f},  // decay 1: the peak halfway is halved
        {Ease::Flash, 2, 1, 1.0f, 0.0f},  // decay keeps the end value
        {Ease::Flash, 3, -1, 0.0f, 0.0f}, // and the start value
        {Ease::Flash, 3, -1, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t, c.count, c.period), c.expected, 1e-5f)
            << EaseName(c.ease) << " count " << c.count << " period " << c.period << " t " << c.t;
}

TEST(Ease, FlashWithoutCountIsAPulseEndingNearAThird) {
    // Default overshoot 1.70158 half flashes: the peak comes at 1/1.70158 of the time.
    EXPECT_NEAR(Evaluate(Ease::Flash, 1 / DefaultOvershoot), 1.0f, 1e-4f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f), 2 - DefaultOvershoot, 1e-4f);
}

TEST(Ease, NamesParseCaseInsensitivelyAndRoundTrip) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutFlash); ++e) {
        Ease ease = static_cast<Ease>(e);
        ASSERT_EQ(ParseEase(EaseName(ease)), ease) << EaseName(ease);
    }
    EXPECT_EQ(ParseEase("outback"), Ease::OutBack);
    EXPECT_EQ(ParseEase("INOUTFLASH"), Ease::InOutFlash);
    EXPECT_FALSE(ParseEase("OutQuadratic").has_value());
    EXPECT_FALSE(ParseEase("").has_value());
}

TEST(Ease, EasedValueInterpolatesAlongTheCurve) {
    EXPECT_NEAR(EasedValue(10, 20, 0.5f, Ease::InQuad), 12.5f, 1e-5f);
    EXPECT_NEAR(EasedValue(20, 10, 0.5f, Ease::OutQuad), 12.5f, 1e-5f);
}
