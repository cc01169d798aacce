// Sprites get their pixels from the SDL decoders: files through the asset database, run-time sprites
// from bytes; what does not decode is refused with a message and never crashes.

#include "Engine/Content/Assets.h"
#include "Engine/Render/SpriteBytes.h"
#include "Engine/Testing/Harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace Engine;

namespace {
// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, not an
// exception, so the caller checks for emptiness before decoding.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(SpriteDecoding, RunTimeSpritesFromPngAndJpegBytes) {
    for (const char* file : {"pixels.png", "photo.jpg"}) {
        auto bytes = ReadFile(std::string(BORRIK_SOURCE_DIR) + "/tests/Media/data/" + file);
        ASSERT_FALSE(bytes.empty()) << file;
        std::string error;
        // The 100 and {0, 1} passed here must come back unchanged in pixelsPerUnit and pivot
        // below.
        auto sprite = SpriteBytes::FromImage(bytes, file, error, 100, {0, 1});
        ASSERT_TRUE(sprite) << error;
        EXPECT_GT(sprite->width, 0);
        ASSERT_TRUE(sprite->pixels);
        // Four bytes for each pixel with no padding between rows, so a 10 x 5 image would hold
        // 200.
        EXPECT_EQ(sprite->pixels->size(), static_cast<std::size_t>(sprite->width * sprite->height * 4));
        EXPECT_EQ(sprite->pixelsPerUnit, 100);
        EXPECT_EQ(sprite->pivot, (Vector2{0, 1}));
    }
}

TEST(SpriteDecoding, BytesThatDoNotDecodeGiveAnErrorAndNoSprite) {
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}, // cut short
        {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10},                                              // JPEG start only
    };
    for (const auto& bytes : cases) {
        std::string error;
        // The bytes are already in memory; the name is there to tell the reader of the message
        // which image was refused.
        auto sprite = SpriteBytes::FromImage(bytes, "https://ads.example/banner.png", error);
        EXPECT_FALSE(sprite);
        EXPECT_NE(error.find("banner.png"), std::string::npos) << error;
    }
}

TEST(SpriteDecoding, SpriteFilesGetPixelsAndBrokenFilesAreRefused) {
    std::string content = (std::filesystem::temp_directory_path() / "borrik-render-content").string();
    std::filesystem::create_directories(content + "/Sprites");
    // A failed ASSERT returns before the folder is removed at the end, so an earlier run may have
    // left a copy here. Without overwrite_existing, copy_file would throw on it.
    std::filesystem::copy_file(std::string(BORRIK_SOURCE_DIR) + "/Content/Sprites/UI/ButtonPlay.svg",
                               content + "/Sprites/Button.svg",
                               std::filesystem::copy_options::overwrite_existing);
    // The PNG signature is right but what follows is not an image, so the refusal has to come from
    // decoding. The temporary stream closes at the end of this statement, which puts the bytes on
    // disk before anything loads them.
    std::ofstream(content + "/Sprites/Broken.png") << "\x89PNG\r\n\x1a\nnot really";
    {
        // The harness lives in its own block so that it is gone before its content folder is
        // deleted.
        Testing::HarnessOptions o;
        o.contentDir = content;
        Testing::Harness h(o);
        auto button = Assets::LoadSprite("Sprites/Button");
        ASSERT_TRUE(button);
        // Checked before the first call to Pixels(), as it is about the state straight after
        // loading.
        EXPECT_FALSE(button->pixels) << "a file's pixels are not kept from the start";
        EXPECT_EQ(button->width, 260);
        ASSERT_TRUE(button->Pixels()) << "SVG sprites give pixels at their natural size for alpha hit tests";
        EXPECT_EQ(button->Pixels()->size(), static_cast<std::size_t>(260 * button->height * 4));
        EXPECT_LT(button->AlphaAt(0.01f, 0.01f), 0.5f) << "the round button's corner is transparent";
        EXPECT_GT(button->AlphaAt(0.5f, 0.5f), 0.5f);

        EXPECT_FALSE(Assets::LoadSprite("Sprites/Broken"));
        // Exactly one error may name the file: none would hide the failure, and several would
        // repeat it.
        EXPECT_EQ(h.Log().Count(LogLevel::Error, "Broken"), 1);
    }
    std::filesystem::remove_all(content);
}
