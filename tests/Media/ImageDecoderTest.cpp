/*
 * Decodes small PNG and JPEG fixtures and checks the pixels, size and error text that come back.
 * Input goes in either as bytes, which Fixture reads through MediaFile, or as a path given to
 * DecodeFile. A refused input must return false, leave the image empty and name its source in the
 * error.
 */
#include "Engine/Backend/SDL/Media/ImageDecoder.h"

#include "Engine/Backend/SDL/Media/MediaFile.h"
#include "Media/MediaTestData.h"

#include <gtest/gtest.h>

using namespace Engine::Backend;

namespace {

// A failed read is recorded but does not stop the test, since a fatal gtest assertion cannot be
// used in a function that returns a value.
std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(MediaFile::ReadAll(MediaTest::DataPath(name), 1 << 20, bytes, error)) << error;
    return bytes;
}

// Rows are packed without padding, four bytes a pixel: in a 3-wide image, (2, 1) starts at byte (1
// * 3 + 2) * 4 = 20. Nothing checks the range, so assert the image size before calling.
std::array<int, 4> Pixel(const PixelImage& image, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
        4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

} // namespace

TEST(ImageDecoder, PngGivesExactRgbaPixelsInRowOrder) {
    PixelImage image;
    std::string error;
    ASSERT_TRUE(ImageDecoder::Decode(Fixture("pixels.png"), image, error)) << error;
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    ASSERT_EQ(image.rgba.size(), 3u * 2u * 4u);
    EXPECT_EQ(Pixel(image, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(image, 1, 0), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(image, 2, 1), (std::array<int, 4>{0, 0, 255, 128})); // straight alpha kept
}

TEST(ImageDecoder, JpegDecodesToItsSizeAndColour) {
    PixelImage image;
    std::string error;
    ASSERT_TRUE(ImageDecoder::DecodeFile(MediaTest::DataPath("photo.jpg"), image, error)) << error;
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 8);
    const auto p = Pixel(image, 8, 4);
    EXPECT_NEAR(p[0], 0x20, 6); // lossy: close to the #2040c0 it was made from
    EXPECT_NEAR(p[1], 0x40, 6);
    EXPECT_NEAR(p[2], 0xc0, 6);
    EXPECT_EQ(p[3], 255);
}

TEST(ImageDecoder, RefusesBytesThatAreNotAUsablePngOrJpeg) {
    const std::vector<std::uint8_t> png = Fixture("pixels.png");
    std::vector<std::uint8_t> huge = png; // IHDR claims 100000 x 100000: refused before decoding
    // PNG stores width and height big-endian at bytes 16 and 20; 0x000186A0 is 100000.
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
    // The 8-byte signature and 25-byte IHDR chunk fit in 40 bytes, so this is still recognised as
    // a PNG and fails only in decoding.
    const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + 40);
    const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    const std::string garbage = "definitely not an image, just some text";
    // A start marker and an empty APP0 segment: enough to be taken for a JPEG, with no picture
    // behind it.
    const std::vector<std::uint8_t> jpegHeaderOnly = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02};

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "not a PNG or JPEG"},
        {"text", {garbage.begin(), garbage.end()}, "not a PNG or JPEG"},
        {"gif", {gif.begin(), gif.end()}, "not a PNG or JPEG"},
        {"truncated png", truncated, "cannot decode PNG"},
        {"huge png", huge, "larger than 8192"},
        {"jpeg without data", jpegHeaderOnly, "cannot decode JPEG"},
    };
    for (const Case& c : cases) {
        PixelImage image;
        std::string error;
        EXPECT_FALSE(ImageDecoder::Decode(c.bytes, image, error, "banner.png")) << c.name;
        EXPECT_TRUE(image.Empty()) << c.name;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("banner.png"), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ImageDecoder, MissingFileNamesThePath) {
    PixelImage image;
    std::string error;
    EXPECT_FALSE(ImageDecoder::DecodeFile("/nonexistent/icon.png", image, error));
    EXPECT_NE(error.find("/nonexistent/icon.png"), std::string::npos) << error;
}
