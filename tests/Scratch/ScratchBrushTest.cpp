/*
 * Checks the brush tip, a table of alphas around a centre pixel, and the brush that builds tips on
 * request and caches them by size. The tests read a tip both by offset from its centre and by
 * table row. They also hold on to tips while the brush's hardness changes, which empties the
 * cache.
 */
#include "Engine/Scratch/ScratchBrush.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine::Scratch;

TEST(ScratchBrush, TipIsOpaqueInsideItsHardCoreAndFadesToNothingAtTheRim) {
    for (float hardness : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(hardness);
        const BrushTip tip(12, 12, hardness);
        EXPECT_EQ(tip.Alpha(0, 0), 255);
        // One above the highest alpha, so the first comparison passes.
        int previous = 256;
        for (int dx = 0; dx <= tip.HalfWidth() + 2; ++dx) {
            const int a = tip.Alpha(dx, 0);
            EXPECT_LE(a, previous) << "alpha grows outwards at " << dx;
            previous = a;
            // With hardness 0.5 the offsets 0 to 6 must be opaque. The second condition matters at
            // hardness 1, where offset 12 would otherwise have to be both 255 and 0.
            if (dx <= hardness * 12.0f && dx < 12) {
                EXPECT_EQ(a, 255) << dx;
            }
            if (dx >= 12) {
                EXPECT_EQ(a, 0) << dx;
            }
        }
        EXPECT_EQ(tip.Alpha(5, 3), tip.Alpha(-5, -3)); // round: symmetric about the centre pixel
        EXPECT_EQ(tip.Alpha(5, 3), tip.Alpha(3, 5));
    }
    // Soft rims have partial alphas; a hardness of 1 has none.
    const BrushTip soft(12, 12, 0.2f), hard(12, 12, 1.0f);
    const int mid = soft.Alpha(8, 0);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 255);
    for (int dx = 0; dx <= 13; ++dx)
        EXPECT_TRUE(hard.Alpha(dx, 0) == 0 || hard.Alpha(dx, 0) == 255);
}

TEST(ScratchBrush, RowSpansHoldEveryNonZeroAlpha) {
    const BrushTip tip(9.3f, 4.6f, 0.4f);
    for (int ty = 0; ty < tip.TableHeight(); ++ty) {
        // The span is half open: first is inside it and last is one past its end.
        auto [first, last] = tip.RowSpan(ty);
        for (int tx = 0; tx < tip.TableWidth(); ++tx)
            if (tx < first || tx >= last) {
                ASSERT_EQ(tip.Row(ty)[tx], 0) << tx << "," << ty;
            }
    }
    EXPECT_EQ(tip.Alpha(9, 0) > 0, true);
    EXPECT_EQ(tip.Alpha(0, 5), 0); // the short axis ends sooner
}

TEST(ScratchBrush, CachesTipsPerSizeAndDropsThemWhenHardnessChanges) {
    ScratchBrush brush(0.5f);
    const auto a = brush.Tip(10.0f);
    EXPECT_EQ(brush.Tip(10.05f), a); // same quarter pixel
    // In quarter pixels 10.05 is 40.2 and shares the tip of 40, while 10.5 is 42 and needs its
    // own. With the 10 x 5 ellipse that makes three cached tips.
    EXPECT_NE(brush.Tip(10.5f), a);
    EXPECT_NE(brush.Tip(10.0f, 5.0f), a);
    EXPECT_EQ(brush.CachedTips(), 3u);
    brush.SetHardness(0.9f);
    EXPECT_EQ(brush.CachedTips(), 0u);
    const auto b = brush.Tip(10.0f);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->Hardness(), 0.9f);
    EXPECT_EQ(a->Hardness(), 0.5f); // a tip already handed out stays valid
}

TEST(ScratchBrush, OutOfRangeSizesAreClamped) {
    const BrushTip tiny(0.0f, -3.0f, 0.5f), nanTip(NAN, NAN, NAN);
    // Even a brush without size keeps its centre pixel and one pixel on either side.
    EXPECT_EQ(tiny.TableWidth(), 3);
    EXPECT_EQ(tiny.Alpha(0, 0), 255);
    EXPECT_EQ(nanTip.Alpha(0, 0), 255);
    const BrushTip big(1e9f, 1e9f, 0.5f);
    EXPECT_EQ(big.RadiusX(), BrushTip::MaxRadius);
}
