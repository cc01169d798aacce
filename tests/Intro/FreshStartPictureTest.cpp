// What the real program shows on a fresh start: the intro film's own picture in the middle of the
// screen, not the beige backdrop behind it, at any frame of the film, and the same picture at the
// same frame in every headless run. Headless frames follow each other far faster than the film's
// pictures, which is exactly when a picture that waits for the decoder's speed never comes.

#include "Engine/Backend/SDL/Media/ImageDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("borrik-fresh-start-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

// A first launch (an empty data folder) for `frames` frames; the screenshot of its last frame.
Engine::Backend::PixelImage FreshStart(const Scratch& scratch, int frames, const std::string& name) {
    const fs::path data = scratch.dir / (name + "-data");
    const fs::path shot = scratch.dir / (name + ".png");
    const fs::path out = scratch.dir / (name + ".out");
    const std::string command = "'" BORRIK_APP "' --headless --network offline --frames " +
                                std::to_string(frames) + " --data-dir '" + data.string() +
                                "' --screenshot '" + shot.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    Engine::Backend::PixelImage image;
    std::string error;
    EXPECT_TRUE(Engine::Backend::ImageDecoder::DecodeFile(shot.string(), image, error)) << error;
    return image;
}

// The largest difference of a channel from the backdrop's #FFF4D6.
int FromBackdrop(const Engine::Backend::PixelImage& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return std::max({std::abs(p[0] - 0xFF), std::abs(p[1] - 0xF4), std::abs(p[2] - 0xD6)});
}

TEST(FreshStart, TheMiddleOfTheScreenShowsTheFilmNotTheBackdropAtEveryFrameLookedAt) {
    Scratch scratch;
    for (int frames : {30, 120, 300}) {
        const Engine::Backend::PixelImage shot = FreshStart(scratch, frames, "at" + std::to_string(frames));
        ASSERT_EQ(shot.width, 1920);
        ASSERT_EQ(shot.height, 1080);
        // The screen's middle band: the film's sky and title there are far from the backdrop's
        // beige (its horizon, further down, comes close to it).
        for (int x : {480, 720, 960, 1200, 1440})
            for (int y : {405, 540})
                EXPECT_GT(FromBackdrop(shot, x, y), 24) << "frame " << frames << " at " << x << "," << y;
    }
}

TEST(FreshStart, TwoHeadlessRunsShowTheSamePictureAtTheSameFrame) {
    Scratch scratch;
    const Engine::Backend::PixelImage first = FreshStart(scratch, 77, "first");
    const Engine::Backend::PixelImage second = FreshStart(scratch, 77, "second");
    ASSERT_FALSE(first.Empty());
    EXPECT_GT(FromBackdrop(first, 960, 405), 24) << "the film is on screen";
    EXPECT_TRUE(first.rgba == second.rgba) << "the replay's frame 77 differs";
}

} // namespace
