#include "Engine/Scratch/ScratchCard.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Engine;
using namespace Engine::Scratch;

namespace {

// A 4 x 2 world-unit image with its lower-left corner at (-2, -1), masked at 100 pixels per unit.
const ScratchSurface Surface{Rect{-2, -1, 4, 2}, 400, 200};

struct ScratchCardTest : testing::Test {
    ScratchCard card;
    std::vector<float> reports;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(card.Initialise(Surface, error)) << error;
        card.Mask().TakeDirtyRect();
        card.SetBrushRadius(0.1f); // 10 mask pixels
        card.SetInputEnabled(true);
        card.Progress().AddListener([this](float f) { reports.push_back(f); });
    }
    bool Wiped(int x, int y) const { return card.Mask().At(x, y) < ScratchMask::ScratchedBelow; }
};

} // namespace

TEST(ScratchSurface, MapsWorldPointsToMaskPixelsFromTheTopRow) {
    struct Case {
        Vector2 world, mask;
    };
    const Case cases[] = {
        {{-2, 1}, {0, 0}},          {{2, -1}, {400, 200}},   {{0, 0}, {200, 100}},
        {{-1.5f, 0.75f}, {50, 25}}, {{-3, 2}, {-100, -100}}, // off the image maps off the mask, to be clipped
                                                             // by the stamp
    };
    for (const Case& c : cases) {
        const Vector2 m = Surface.WorldToMask(c.world);
        EXPECT_FLOAT_EQ(m.x, c.mask.x) << c.world.x << "," << c.world.y;
        EXPECT_FLOAT_EQ(m.y, c.mask.y) << c.world.x << "," << c.world.y;
    }
}

TEST_F(ScratchCardTest, OffsetIsAddedToThePointerOnlyWhenSwitchedOn) {
    card.SetOffset({1.0f, 0.5f, 3.0f});
    EXPECT_EQ(card.BrushPoint({-1, -0.5f, 0}), (Vector2{100, 150})); // offset stored but off
    card.SetOffsetEnabled(true);
    EXPECT_EQ(card.BrushPoint({-1, -0.5f, 0}), (Vector2{200, 100})); // z of the offset plays no part

    card.BeginStroke({-1, -0.5f, 0});
    EXPECT_TRUE(Wiped(200, 100));
    EXPECT_FALSE(Wiped(100, 150));
}

TEST_F(ScratchCardTest, StrokeJoinsPointsWithinOneStrokeOnly) {
    card.BeginStroke({-1.5f, 0, 0});   // mask (50, 100)
    card.ContinueStroke({1.5f, 0, 0}); // mask (350, 100)
    for (int x = 50; x <= 350; x += 5)
        ASSERT_TRUE(Wiped(x, 100)) << x;
    card.EndStroke();

    // A new stroke starts where the finger lands, not where the last one ended.
    card.ContinueStroke({-1.5f, 0.5f, 0});  // mask (50, 50), starts a stroke
    card.ContinueStroke({-1.5f, -0.5f, 0}); // mask (50, 150), joined
    EXPECT_TRUE(Wiped(50, 75));
    EXPECT_FALSE(Wiped(200, 75)); // nothing between the end of the first stroke and this one
    EXPECT_FALSE(Wiped(200, 50));
}

TEST_F(ScratchCardTest, InputSwitchGatesStrokesAndTurningItOffEndsTheStroke) {
    card.SetInputEnabled(false);
    card.BeginStroke({0, 0, 0});
    card.ContinueStroke({1, 0, 0});
    EXPECT_EQ(card.Fraction(), 0.0f);
    EXPECT_TRUE(card.Mask().DirtyRect().Empty());
    EXPECT_TRUE(reports.empty());

    card.SetInputEnabled(true);
    card.BeginStroke({-1.5f, 0, 0});
    EXPECT_TRUE(card.Stroking());
    card.SetInputEnabled(false);
    EXPECT_FALSE(card.Stroking());
    card.SetInputEnabled(true);
    card.ContinueStroke({1.5f, 0, 0});
    EXPECT_TRUE(Wiped(50, 100));
    EXPECT_TRUE(Wiped(350, 100));
    EXPECT_FALSE(Wiped(200, 100)); // the rub before and after the switch are not joined
}

TEST_F(ScratchCardTest, BrushScaleStretchesTheBrushPerAxis) {
    card.SetBrushScale({3.0f, 1.0f}); // 30 x 10 mask pixels
    card.BeginStroke({0, 0, 0});
    EXPECT_TRUE(Wiped(200 + 20, 100));
    EXPECT_FALSE(Wiped(200, 100 + 12));
    const PixelRect r = card.Mask().TakeDirtyRect();
    EXPECT_GT(r.width, 2 * r.height);

    card.SetBrushScale({0.0f, 1.0f}); // a brush scaled to nothing wipes nothing
    const float before = card.Fraction();
    card.ContinueStroke({1, 0.5f, 0});
    EXPECT_EQ(card.Fraction(), before);
}

TEST_F(ScratchCardTest, FillAndClearInstantlyReportOneAndZero) {
    card.FillInstantly();
    EXPECT_EQ(card.Fraction(), 1.0f);
    card.ClearInstantly();
    EXPECT_EQ(card.Fraction(), 0.0f);
    EXPECT_EQ(reports, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(ScratchCardTest, EraseReportsGrowingProgressAndRestoreBringsItDown) {
    for (int i = 0; i <= 20; ++i)
        card.ContinueStroke({-1.9f + i * 0.19f, (i % 2) ? 0.5f : -0.5f, 0});
    ASSERT_GT(reports.size(), 10u);
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_GT(reports[i], reports[i - 1]);
    EXPECT_EQ(reports.back(), card.Mask().RecountFraction());

    card.EndStroke();
    card.FillInstantly();
    card.SetMode(ScratchMode::Restore);
    reports.clear();
    card.BeginStroke({-1.5f, 0, 0});
    card.ContinueStroke({1.5f, 0, 0});
    ASSERT_FALSE(reports.empty());
    EXPECT_LT(reports.back(), 1.0f);
    EXPECT_FALSE(Wiped(200, 100));
}

TEST_F(ScratchCardTest, ReinitialisingOnAnotherImageStartsOver) {
    card.BeginStroke({0, 0, 0});
    ASSERT_GT(card.Fraction(), 0.0f);
    std::string error;
    ASSERT_TRUE(card.Initialise({Rect{0, 0, 1, 1}, 64, 64}, error)) << error;
    EXPECT_EQ(card.Fraction(), 0.0f);
    EXPECT_FALSE(card.Stroking());
    EXPECT_EQ(card.Mask().Width(), 64);
    EXPECT_TRUE(card.InputEnabled()); // the switch belongs to the caller, not to the surface

    // The progress meter was reset, so the first change after it is reported even if it repeats a value.
    reports.clear();
    card.ClearInstantly();
    EXPECT_EQ(reports, (std::vector<float>{0.0f}));
}

TEST(ScratchCard, RefusesASurfaceWithoutAreaAndThenIgnoresInput) {
    for (const ScratchSurface& bad :
         {ScratchSurface{Rect{0, 0, 0, 1}, 10, 10}, ScratchSurface{Rect{0, 0, 1, 1}, 0, 10},
          ScratchSurface{Rect{0, 0, NAN, 1}, 10, 10}}) {
        ScratchCard card;
        std::string error;
        EXPECT_FALSE(card.Initialise(bad, error));
        EXPECT_NE(error.find("ScratchCard: cannot initialise: ScratchSurface:"), std::string::npos) << error;
        EXPECT_FALSE(card.Initialised());
        card.SetInputEnabled(true);
        card.BeginStroke({0, 0, 0});
        card.ContinueStroke({1, 1, 0});
        card.FillInstantly();
        EXPECT_EQ(card.Fraction(), 0.0f);
    }
}

TEST_F(ScratchCardTest, CoverageFromTheSpriteAlphaDecidesWhatCounts) {
    std::vector<std::uint8_t> alpha(400 * 200, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            alpha[y * 400 + x] = 255; // only the left half of the sprite is drawn
    std::string error;
    ASSERT_TRUE(card.SetCoverage(alpha, error)) << error;
    card.SetBrushRadius(1.5f);
    card.SetBrushHardness(1.0f);
    card.BeginStroke({-1, 0, 0});
    EXPECT_EQ(card.Fraction(), 1.0f);
    EXPECT_FALSE(card.SetCoverage(std::vector<std::uint8_t>(10, 255), error));
    EXPECT_NE(error.find("ScratchCard: ScratchMask: coverage has 10"), std::string::npos) << error;
}
