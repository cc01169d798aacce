/*
 * Checks the scratch mask, a grid of bytes where 255 is untouched surface and 0 is fully wiped.
 * Stamps and strokes change the bytes through a brush tip, and the mask keeps a dirty rectangle
 * and a count of scratched pixels as they go. The tests compare both with slow, independent
 * answers: a snapshot taken before the change, and a full recount. Coverage, taken from a sprite's
 * alpha, narrows which pixels count towards the fraction without limiting which can be wiped.
 */
#include "Engine/Scratch/ScratchMask.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using namespace Engine;
using namespace Engine::Scratch;

namespace {

ScratchMask MakeMask(int w, int h) {
    ScratchMask m;
    std::string error;
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and so cannot be used
    // in a function that returns a mask.
    EXPECT_TRUE(m.Resize(w, h, error)) << error;
    // Drops whatever Resize marked as dirty, so a test sees only the changes it makes itself.
    m.TakeDirtyRect();
    return m;
}

std::vector<std::uint8_t> Copy(const ScratchMask& m) {
    return {m.Pixels().begin(), m.Pixels().end()};
}

// Bounding box of the pixels that differ between two snapshots.
PixelRect ChangedBox(const ScratchMask& m, const std::vector<std::uint8_t>& before) {
    // The bounds start inside out, so the first differing pixel sets all four. If maxX is still -1
    // at the end, nothing differed.
    int minX = m.Width(), minY = m.Height(), maxX = -1, maxY = -1;
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x)
            if (m.At(x, y) != before[static_cast<std::size_t>(y) * m.Width() + x]) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    // The maxima are the last changed pixels and the rectangle ends one past them: a single change
    // at (5, 7) gives the bounds 5, 7, 6, 8.
    return maxX < 0 ? PixelRect{} : PixelRect::FromBounds(minX, minY, maxX + 1, maxY + 1);
}

// Projects p onto the line and clamps to the ends. From (0, 0) to (10, 0), the point (13, 4) gives
// t = 1.3, clamped to 1, and a distance of 5. The ends must differ, or the division is by zero.
float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float t = std::clamp(Vector2::Dot(p - a, ab) / ab.SqrLength(), 0.0f, 1.0f);
    return Vector2::Distance(p, a + ab * t);
}

} // namespace

TEST(ScratchMask, StampChangesOnlyPixelsUnderTheBrushAndReportsExactlyThem) {
    struct Case {
        Vector2 centre;
        float rx, ry;
    };
    const Case cases[] = {
        {{50.3f, 40.7f}, 10, 10}, // inside
        {{2.0f, 3.0f}, 12, 12},   // over the top-left corner
        {{99.5f, 79.5f}, 7, 7},   // over the bottom-right corner
        {{50.0f, 40.0f}, 20, 6},  // elliptical
        {{50.0f, 40.0f}, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.centre.x << "," << c.centre.y << " r " << c.rx);
        ScratchMask m = MakeMask(100, 80);
        const BrushTip tip(c.rx, c.ry, 0.5f);
        const auto before = Copy(m);
        const PixelRect changed = m.Stamp(c.centre, tip, ScratchMode::Erase);

        // A stamp is centred on the pixel that holds its centre point, so (50.3, 40.7) lands on
        // pixel (50, 40).
        const int cx = static_cast<int>(std::floor(c.centre.x)),
                  cy = static_cast<int>(std::floor(c.centre.y));
        EXPECT_EQ(m.At(std::clamp(cx, 0, 99), std::clamp(cy, 0, 79)), 0);
        for (int y = 0; y < m.Height(); ++y)
            for (int x = 0; x < m.Width(); ++x) {
                // Uses the tip's own radii, since a tip may clamp the ones it was asked for. For
                // radii 20 and 6, a pixel 10 across and 6 down gives 0.25 + 1 = 1.25, which is
                // outside and must stay 255.
                const float nx = (x - cx) / tip.RadiusX(), ny = (y - cy) / tip.RadiusY();
                if (nx * nx + ny * ny >= 1.0f) {
                    ASSERT_EQ(m.At(x, y), 255) << "pixel " << x << "," << y << " is outside the brush";
                }
            }
        // The returned rectangle must be tight: one pixel too many would fail as surely as one too
        // few.
        EXPECT_EQ(changed, ChangedBox(m, before));
        EXPECT_EQ(m.TakeDirtyRect(), changed);
        EXPECT_TRUE(m.DirtyRect().Empty());
    }
}

TEST(ScratchMask, DirtyRectIsTheUnionOfChangesSinceItWasLastTaken) {
    ScratchMask m = MakeMask(200, 120);
    const BrushTip tip(6, 6, 0.5f);
    auto before = Copy(m);
    m.Stamp({20, 20}, tip, ScratchMode::Erase);
    m.StrokeTo({20, 20}, {150, 90}, tip, ScratchMode::Erase);
    // One rectangle has to cover both the stamp and the stroke, as neither was taken in between.
    EXPECT_EQ(m.TakeDirtyRect(), ChangedBox(m, before));

    // Rubbing a spot that is already wiped changes nothing, so nothing needs uploading.
    m.Stamp({20, 20}, tip, ScratchMode::Erase);
    EXPECT_TRUE(m.TakeDirtyRect().Empty());

    before = Copy(m);
    // At x = 100 the stroke ran near y = 63, so this spot was not wiped. Restoring it changes
    // nothing, and both rectangles are empty.
    m.Stamp({100, 10}, tip, ScratchMode::Restore);
    EXPECT_EQ(m.TakeDirtyRect(), ChangedBox(m, before));
}

TEST(ScratchMask, ClearScratchesAllAndFillShowsAll) {
    ScratchMask m = MakeMask(64, 32);
    // Clear wipes the surface away and Fill brings it back, so the fraction, which measures what
    // is scratched, goes to 1 and then to 0.
    m.Clear();
    EXPECT_EQ(m.Fraction(), 1.0f);
    EXPECT_EQ(m.TakeDirtyRect(), (PixelRect{0, 0, 64, 32}));
    m.Fill();
    EXPECT_EQ(m.Fraction(), 0.0f);
    EXPECT_EQ(m.TakeDirtyRect(), (PixelRect{0, 0, 64, 32}));
    for (std::uint8_t v : m.Pixels())
        ASSERT_EQ(v, 255);
}

TEST(ScratchMask, EraseThenRestoreBringsTheSurfaceBack) {
    ScratchMask m = MakeMask(160, 100);
    const BrushTip tip(9, 9, 0.5f);
    m.Stamp({20, 30}, tip, ScratchMode::Erase);
    m.StrokeTo({20, 30}, {140, 70}, tip, ScratchMode::Erase);
    ASSERT_GT(m.Fraction(), 0.05f);

    // The same rub in restore mode leaves nothing counted as scratched (its soft rim may stay faint).
    ScratchMask same = m;
    // Works on a copy, so m keeps its wiped path for the wide restore further down.
    same.Stamp({20, 30}, tip, ScratchMode::Restore);
    same.StrokeTo({20, 30}, {140, 70}, tip, ScratchMode::Restore);
    EXPECT_EQ(same.Fraction(), 0.0f);
    EXPECT_EQ(same.CountScratched(), 0u);

    // A rub whose opaque core covers the whole erased path brings every pixel fully back.
    const BrushTip wide(40, 40, 0.5f);
    // With radius 40 and hardness 0.5 the opaque core reaches 20 pixels, well past the 9 that the
    // erasing tip could touch on the same path.
    m.Stamp({20, 30}, wide, ScratchMode::Restore);
    m.StrokeTo({20, 30}, {140, 70}, wide, ScratchMode::Restore);
    EXPECT_EQ(m.Fraction(), 0.0f);
    for (std::uint8_t v : m.Pixels())
        ASSERT_EQ(v, 255);
}

TEST(ScratchMask, FastStrokeBetweenTwoFarPointsLeavesNoGap) {
    struct Case {
        Vector2 from, to;
        float radius, hardness;
    };
    const Case cases[] = {
        {{5, 5}, {595, 395}, 8, 0.5f},        {{590, 10}, {10, 380}, 3, 0.5f},
        {{0, 200}, {600, 201}, 20, 0.2f},     {{300, 0}, {301, 400}, 1.5f, 0.5f},
        {{-200, -100}, {800, 500}, 10, 0.5f}, // ends off the surface
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " from " << c.from.x << "," << c.from.y);
        ScratchMask m = MakeMask(600, 400);
        const BrushTip tip(c.radius, c.radius, c.hardness);
        m.Stamp(c.from, tip, ScratchMode::Erase);
        m.StrokeTo(c.from, c.to, tip, ScratchMode::Erase);
        int checked = 0;
        for (int y = 0; y < m.Height(); ++y)
            for (int x = 0; x < m.Width(); ++x) {
                // Pixel centres, in the same frame as stamp centres (pixel of the stamp = floor(centre)).
                const float d = DistanceToSegment({x + 0.5f, y + 0.5f}, c.from, c.to);
                // Radius 8 makes this a band 3.2 pixels to either side of the line. For radius 20
                // with hardness 0.2 the band is 8 pixels but the core only 4, so the soft part
                // must wipe deep enough too.
                if (d <= 0.4f * c.radius) {
                    ++checked;
                    ASSERT_LT(m.At(x, y), ScratchMask::ScratchedBelow) << "gap at " << x << "," << y;
                }
            }
        // Guards against a test that passes because no pixel fell in the band. The thinnest case,
        // radius 1.5, still has a band about 1.2 pixels wide over 400 rows.
        EXPECT_GT(checked, 300);
    }
}

TEST(ScratchMask, IncrementalFractionEqualsFullRecountAfterRandomStrokes) {
    for (bool withCoverage : {false, true}) {
        SCOPED_TRACE(withCoverage ? "with coverage" : "without coverage");
        ScratchMask m = MakeMask(173, 129); // odd sizes so rows do not line up with anything
        // A fixed seed repeats the same strokes on each run, so a failure at a given stroke can be
        // reproduced.
        std::mt19937 rng(20240611u);
        if (withCoverage) {
            std::vector<std::uint8_t> alpha(173 * 129);
            for (auto& a : alpha)
                a = static_cast<std::uint8_t>(rng());
            std::string error;
            ASSERT_TRUE(m.SetCoverage(alpha, error)) << error;
        }
        // The points reach 60 pixels beyond each edge (173 + 60 = 233, 129 + 60 = 189), so clipped
        // strokes are counted as well.
        std::uniform_real_distribution<float> px(-60.0f, 233.0f), py(-60.0f, 189.0f), radius(0.3f, 45.0f),
            hardness(0.0f, 1.0f);
        ScratchBrush brush;
        for (int stroke = 0; stroke < 300; ++stroke) {
            brush.SetHardness(hardness(rng));
            const auto tip = brush.Tip(radius(rng), radius(rng));
            // About one stroke in three restores, so the count has to go down as well as up.
            const ScratchMode mode = rng() % 3 == 0 ? ScratchMode::Restore : ScratchMode::Erase;
            Vector2 p{px(rng), py(rng)};
            m.Stamp(p, *tip, mode);
            for (int seg = 0; seg < 4; ++seg) {
                const Vector2 q{px(rng), py(rng)};
                m.StrokeTo(p, q, *tip, mode);
                p = q;
            }
            // This hits strokes 96, 193 and 290, which clear, fill and clear. After the last one
            // the surface is wholly scratched, so the final fraction falls below 1 only through
            // restoring strokes among the remaining nine.
            if (stroke % 97 == 96)
                (stroke % 2 ? m.Fill() : m.Clear());
            // Compares whole numbers after each stroke, so a drift of a single pixel shows at the
            // stroke that caused it.
            ASSERT_EQ(m.ScratchedCount(), m.CountScratched()) << "after stroke " << stroke;
        }
        EXPECT_EQ(m.Fraction(), m.RecountFraction());
        EXPECT_GT(m.Fraction(), 0.0f);
        EXPECT_LT(m.Fraction(), 1.0f);
    }
}

TEST(ScratchMask, CoverageLeavesTransparentPixelsOutOfTheFraction) {
    // Left half of the sprite transparent, right half opaque.
    ScratchMask m = MakeMask(100, 50);
    std::vector<std::uint8_t> alpha(100 * 50, 0);
    for (int y = 0; y < 50; ++y)
        for (int x = 50; x < 100; ++x)
            alpha[y * 100 + x] = 255;
    std::string error;
    ASSERT_TRUE(m.SetCoverage(alpha, error)) << error;
    EXPECT_EQ(m.CountedPixels(), 50u * 50u);

    const BrushTip small(10, 10, 1.0f), tip(30, 30, 1.0f);
    // The stroke's centre goes no further right than x = 35, and with radius 10 it stays clear of
    // the counted half, which starts at 50.
    m.Stamp({10, 10}, small, ScratchMode::Erase);
    m.StrokeTo({10, 10}, {35, 40}, small, ScratchMode::Erase);
    EXPECT_LT(m.At(20, 20), ScratchMask::ScratchedBelow); // the mask itself still changes
    EXPECT_EQ(m.Fraction(), 0.0f);

    // Radius 30 around x = 75 spans the whole right half. The furthest corner, (50, 0), is about
    // 27 pixels from the stroke's start.
    m.Stamp({75, 10}, tip, ScratchMode::Erase);
    m.StrokeTo({75, 10}, {75, 45}, tip, ScratchMode::Erase);
    EXPECT_EQ(m.Fraction(), 1.0f);

    m.ClearCoverage();
    // All 5000 pixels count again, and much of the left half was not wiped, so the fraction drops
    // below 1.
    EXPECT_EQ(m.Fraction(), m.RecountFraction());
    EXPECT_LT(m.Fraction(), 1.0f);
}

TEST(ScratchMask, RefusesCoverageThatDoesNotFitOrCoversNothing) {
    ScratchMask m = MakeMask(10, 10);
    std::string error;
    EXPECT_FALSE(m.SetCoverage(std::vector<std::uint8_t>(99, 255), error));
    EXPECT_NE(error.find("99"), std::string::npos) << error;
    // The size fits this time, but an alpha of 20 is too faint to count. Accepting it would leave
    // no pixels to divide by.
    EXPECT_FALSE(m.SetCoverage(std::vector<std::uint8_t>(100, 20), error));
    EXPECT_NE(error.find("no pixel"), std::string::npos) << error;
    // Neither refusal leaves anything behind: all 100 pixels still count.
    EXPECT_FALSE(m.HasCoverage());
    EXPECT_EQ(m.CountedPixels(), 100u);
}

TEST(ScratchMask, RefusesBadSizes) {
    // The last pair has one good side, so each side has to be checked by itself and not just the
    // area.
    for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {ScratchMask::MaxSide + 1, 4}}) {
        ScratchMask m;
        std::string error;
        EXPECT_FALSE(m.Resize(w, h, error));
        EXPECT_NE(error.find("ScratchMask: size"), std::string::npos) << error;
        EXPECT_TRUE(m.Empty());
        // An empty mask takes stamps and strokes without harm.
        const BrushTip tip(5, 5, 0.5f);
        EXPECT_TRUE(m.Stamp({1, 1}, tip, ScratchMode::Erase).Empty());
        EXPECT_TRUE(m.StrokeTo({1, 1}, {3, 3}, tip, ScratchMode::Erase).Empty());
        EXPECT_EQ(m.Fraction(), 0.0f);
    }
}

TEST(ScratchMask, StampsOffTheSurfaceAreClippedSafely) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    ScratchMask m = MakeMask(64, 48);
    const BrushTip tip(10, 10, 0.5f);
    const BrushTip huge(BrushTip::MaxRadius, BrushTip::MaxRadius, 0.5f);

    // The first two miss narrowly: a tip of radius 10 at x = -11 ends at -1, and at x = 75 it
    // starts at 65, past the last column, 63. The huge, infinite and NaN points have no int value,
    // so they must be turned away before any conversion to a pixel index.
    for (Vector2 p : {Vector2{-11, 20}, {75, 60}, {-1e9f, 5}, {1e30f, -1e30f}, {nan, 3}, {inf, inf}})
        EXPECT_TRUE(m.Stamp(p, tip, ScratchMode::Erase).Empty()) << p.x << "," << p.y;
    EXPECT_TRUE(m.StrokeTo({-1e30f, -12}, {1e30f, -12}, tip, ScratchMode::Erase).Empty()); // passes above
    EXPECT_TRUE(m.StrokeTo({nan, 0}, {10, 10}, tip, ScratchMode::Erase).Empty());
    EXPECT_EQ(m.Fraction(), 0.0f);

    // A stroke between two points far off either side still wipes where it crosses the surface.
    EXPECT_EQ(m.StrokeTo({-1e6f, 24}, {1e6f, 24}, tip, ScratchMode::Erase), (PixelRect{0, 15, 64, 19}));
    for (int x = 0; x < 64; ++x)
        ASSERT_EQ(m.At(x, 24), 0) << x;

    // Partly off the edge: only the part on the surface changes.
    m.Fill();
    // The tip's alpha is 0 at 10 pixels, so it changes 9 to each side. Columns -12 to 6 clip to 0
    // to 6, which is 7 wide, and rows 38 to 56 clip to 38 to 47, which is 10 high.
    EXPECT_EQ(m.Stamp({-3, 47}, tip, ScratchMode::Erase), (PixelRect{0, 38, 7, 10}));
    // A brush larger than the surface covers all of it.
    m.Stamp({32, 24}, huge, ScratchMode::Erase);
    EXPECT_EQ(m.Fraction(), 1.0f);
    EXPECT_EQ(m.ScratchedCount(), m.CountScratched());
}
