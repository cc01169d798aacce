/*
 * Draws a two-colour flag at various sizes and checks the pixels, the natural size read from the
 * document, and the cache that keeps finished images. An image is found again by its name or path
 * together with its pixel size, so one drawing may hold several entries. Limits on entry count and
 * on bytes push out old entries, and the cache counters show whether a call drew or reused.
 */
#include "Engine/Backend/SDL/Media/SvgRasterizer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace Engine::Backend;

namespace {

// 30 x 20: left half red, right half blue.
const std::string Flag = R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20" viewBox="0 0 30 20">
  <rect x="0" y="0" width="15" height="20" fill="#ff0000"/>
  <rect x="15" y="0" width="15" height="20" fill="#0000ff"/>
</svg>)";

// One byte of the packed RGBA data; c runs from 0 for red to 3 for alpha. Neither the position nor
// c is checked against the image.
int Channel(const PixelImage& image, int x, int y, int c) {
    return image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)) *
                          4 +
                      static_cast<std::size_t>(c)];
}

} // namespace

// Absolute units convert at 96 pixels an inch, so 72pt and 1in both give 96. A missing side
// follows the viewBox ratio: width 80 with a 40 x 10 box gives 80 * 10 / 40 = 20. Percentages fall
// back to the viewBox, and neither stroke-width nor a tag inside a comment may be mistaken for the
// real thing.
TEST(SvgRasterizer, NaturalSizeFromWidthHeightOrViewBox) {
    struct Case {
        const char* svg;
        float width;
        float height;
    };
    const Case cases[] = {
        {R"(<svg width="30" height="20"/>)", 30, 20},
        {R"(<svg width="30px" height='20px'>)", 30, 20},
        {R"(<svg width="72pt" height="1in">)", 96, 96},
        {R"(<svg viewBox="0 0 300 150">)", 300, 150},
        {R"(<svg viewBox="-5,-5,40,10" width="80">)", 80, 20},
        {R"(<svg width="100%" height="100%" viewBox="0 0 12 34">)", 12, 34},
        {R"(<svg stroke-width="5" viewBox="0 0 10 20">)", 10, 20},
        {R"(<?xml version="1.0"?><!-- <svgfoo> --><svg
            xmlns="http://www.w3.org/2000/svg" height="7" width="9">)",
         9, 7},
    };
    for (const Case& c : cases) {
        SvgSize size;
        std::string error;
        ASSERT_TRUE(SvgRasterizer::NaturalSize(c.svg, size, error)) << c.svg << ": " << error;
        EXPECT_FLOAT_EQ(size.width, c.width) << c.svg;
        EXPECT_FLOAT_EQ(size.height, c.height) << c.svg;
    }
    // Each of these lacks a usable size: no svg element, no dimensions at all, a percentage with
    // no viewBox to fall back on, or an empty viewBox.
    for (const char* bad :
         {"", "<html></html>", "<svg>", R"(<svg width="50%">)", R"(<svg viewBox="0 0 0 0">)"}) {
        SvgSize size;
        std::string error;
        EXPECT_FALSE(SvgRasterizer::NaturalSize(bad, size, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(SvgRasterizer, DrawsAtEachRequestedSizeAndCachesPerSize) {
    SvgRasterizer rasterizer;
    std::string error;
    auto small = rasterizer.Rasterize("Sprites/flag", Flag, 60, 40, error);
    ASSERT_TRUE(small) << error;
    auto large = rasterizer.Rasterize("Sprites/flag", Flag, 300, 200, error);
    ASSERT_TRUE(large) << error;
    EXPECT_EQ(small->width, 60);
    EXPECT_EQ(small->height, 40);
    EXPECT_EQ(large->width, 300);
    EXPECT_EQ(large->height, 200);
    // The samples sit at a quarter and three quarters of the width, far from the colour edge: x =
    // 15 and 45 in the 60-wide image, whose edge is at 30.
    for (const auto& image : {small, large}) {
        const int y = image->height / 2;
        EXPECT_EQ(Channel(*image, image->width / 4, y, 0), 255); // red half
        EXPECT_EQ(Channel(*image, image->width / 4, y, 2), 0);
        EXPECT_EQ(Channel(*image, image->width * 3 / 4, y, 2), 255); // blue half
        EXPECT_EQ(Channel(*image, image->width * 3 / 4, y, 3), 255);
    }
    EXPECT_EQ(rasterizer.GetStats().misses, 2u);

    // A hit hands back the very same image, not an equal copy, so the pointers are compared.
    auto again = rasterizer.Rasterize("Sprites/flag", Flag, 60, 40, error);
    EXPECT_EQ(again, small);
    EXPECT_EQ(rasterizer.GetStats().hits, 1u);
    EXPECT_EQ(rasterizer.GetStats().entries, 2u);
    EXPECT_EQ(rasterizer.GetStats().bytes, (60u * 40u + 300u * 200u) * 4u);
}

TEST(SvgRasterizer, CacheEvictsTheLeastRecentlyUsedSize) {
    // The byte limit is far above what these sizes need, which leaves the entry count as the only
    // limit at work.
    SvgRasterizer rasterizer(SvgRasterizer::Limits{.maxEntries = 2, .maxBytes = 1u << 30});
    std::string error;
    auto a = rasterizer.Rasterize("flag", Flag, 30, 20, error);
    rasterizer.Rasterize("flag", Flag, 60, 40, error);
    rasterizer.Rasterize("flag", Flag, 30, 20, error); // a is now the most recent
    rasterizer.Rasterize("flag", Flag, 90, 60, error); // evicts 60x40
    EXPECT_EQ(rasterizer.GetStats().entries, 2u);
    EXPECT_EQ(rasterizer.Rasterize("flag", Flag, 30, 20, error), a);
    // Counted after the lookup of 30x20, so the one further miss can only come from 60x40 having
    // been evicted.
    const std::size_t missesBefore = rasterizer.GetStats().misses;
    rasterizer.Rasterize("flag", Flag, 60, 40, error);
    EXPECT_EQ(rasterizer.GetStats().misses, missesBefore + 1);
    EXPECT_EQ(a->width, 30); // an evicted or held image stays valid
}

TEST(SvgRasterizer, ByteBudgetBoundsTheCache) {
    // The images take 2400, 9600 and 21600 bytes against a budget of 21700. The first two fit
    // together; the third fits only once both are gone, hence the single entry left.
    SvgRasterizer rasterizer(SvgRasterizer::Limits{.maxEntries = 100, .maxBytes = 90u * 60u * 4u + 100u});
    std::string error;
    for (int side = 30; side <= 90; side += 30) {
        ASSERT_TRUE(rasterizer.Rasterize("flag", Flag, side, side * 2 / 3, error)) << error;
    }
    EXPECT_LE(rasterizer.GetStats().bytes, 90u * 60u * 4u + 100u);
    EXPECT_EQ(rasterizer.GetStats().entries, 1u);
}

TEST(SvgRasterizer, RefusesBadSizesAndDocumentsWithoutCrashing) {
    struct Case {
        std::string svg;
        int width;
        int height;
    };
    const Case cases[] = {
        {Flag, 0, 20},           {Flag, 30, -1},
        {Flag, 9000, 6000},      {"garbage \x01\x02 bytes", 10, 10},
        {"<svg></svg>", 10, 10}, {"<svg width=\"10\" height=\"10\"><rect", 10, 10},
    };
    SvgRasterizer rasterizer;
    for (const Case& c : cases) {
        std::string error;
        auto image = rasterizer.Rasterize("Sprites/bad", c.svg, c.width, c.height, error);
        if (image) {
            // nanosvg tolerates a cut-off element: then the result must still be the asked size.
            EXPECT_EQ(image->width, c.width);
            continue;
        }
        EXPECT_NE(error.find("Sprites/bad"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(rasterizer.Rasterize("Sprites/bad", Flag, 9000, 6000, error));
    EXPECT_NE(error.find("8192"), std::string::npos) << error;
    EXPECT_FALSE(rasterizer.Rasterize("Sprites/garbage", "garbage", 10, 10, error));
}

TEST(SvgRasterizer, FileIsReadOnlyWhenTheSizeIsNotCached) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "borrik_media_flag.svg";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << Flag;
    SvgRasterizer rasterizer;
    std::string error;
    SvgSize natural;
    ASSERT_TRUE(SvgRasterizer::NaturalSizeOfFile(path.string(), natural, error)) << error;
    EXPECT_FLOAT_EQ(natural.width, 30);
    auto first = rasterizer.RasterizeFile(path.string(), 45, 30, error);
    ASSERT_TRUE(first) << error;
    // With the file gone, a repeat of 45x30 can succeed only from the cache, while 60x40 has to
    // read the file and fails with its path in the error.
    std::filesystem::remove(path);
    EXPECT_EQ(rasterizer.RasterizeFile(path.string(), 45, 30, error), first);
    EXPECT_FALSE(rasterizer.RasterizeFile(path.string(), 60, 40, error));
    EXPECT_NE(error.find("borrik_media_flag.svg"), std::string::npos) << error;
}
