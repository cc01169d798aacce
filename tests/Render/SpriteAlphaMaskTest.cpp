// Alpha hit tests on sprite files answer from a small alpha mask made on the first test, not from
// the file's pixels at its full size (a tap on a picture tests every part under it).

#include "Engine/Content/Assets.h"
#include "Engine/Testing/Harness.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(SpriteAlphaMask, HitTestsUseAMaskOfAtMostMaskSideAndNoFullSizePixels) {
    Testing::HarnessOptions o;
    o.contentDir = std::string(BORRIK_SOURCE_DIR) + "/Content";
    Testing::Harness h(o);
    struct Case {
        const char* sprite;
        int maskWidth, maskHeight;
        float u, v, alphaAbove, alphaBelow;
    };
    const Case cases[] = {
        {"Sprites/UI/ButtonPlay", 256, 256, 0.5f, 0.5f, 0.5f, 1.01f},    // 260 px: the round button's middle
        {"Sprites/UI/ButtonPlay", 256, 256, 0.01f, 0.01f, -1, 0.5f},     // its corner
        {"Sprites/Home/Background", 256, 144, 0.5f, 0.5f, 0.99f, 1.01f}, // 1920 x 1080, opaque
    };
    for (const Case& c : cases) {
        auto sprite = Assets::LoadSprite(c.sprite);
        ASSERT_TRUE(sprite) << c.sprite;
        const std::size_t before = Sprite::PixelDecodes();
        const float alpha = sprite->AlphaAt(c.u, c.v);
        EXPECT_GT(alpha, c.alphaAbove) << c.sprite;
        EXPECT_LT(alpha, c.alphaBelow) << c.sprite;
        EXPECT_EQ(sprite->maskWidth, c.maskWidth) << c.sprite;
        EXPECT_EQ(sprite->maskHeight, c.maskHeight) << c.sprite;
        EXPECT_FALSE(sprite->decoded) << c.sprite << ": no pixels at the full size";
        sprite->AlphaAt(c.v, c.u);
        EXPECT_LE(Sprite::PixelDecodes() - before, 1u) << c.sprite << ": the mask is made once";
    }
    EXPECT_EQ(h.Log().Count(LogLevel::Error), 0);
}
