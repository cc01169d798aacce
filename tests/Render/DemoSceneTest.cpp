// The demo scene drawn offscreen by the real SDL backend: every drawable kind shows where it should,
// checked by probing pixels (and by switching single objects off), not against a whole golden image.

#include "Engine/Backend/SDL/SdlBackend.h"
#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Storage/Paths.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/RectMask.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Engine;

namespace {

using Pixel = std::array<int, 3>;

// The tests follow one cycle: change the scene, run a frame, then Capture. The probes read only
// the copy that the last Capture left in rgba, so a change to the scene stays invisible to them
// until both steps have run again.
class DemoScene : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetContentPath(std::string(BORRIK_SOURCE_DIR) + "/Content");
        // The process id keeps test processes running side by side out of each other's saved data;
        // TearDown deletes the folder.
        dataDir =
            (std::filesystem::temp_directory_path() / ("borrik-render-demo-" + std::to_string(::getpid())))
                .string();
        std::filesystem::create_directories(dataDir);
        Paths::SetPersistentDataPath(dataDir);
        Assets::ClearCache();
        Backend::SdlBackendOptions o;
        o.headless = true;
        backend = std::make_unique<Backend::SdlBackend>(o);
        std::string error;
        ASSERT_TRUE(backend->Start(error)) << error;
        runtime = std::make_unique<Runtime>(*backend);
        ObjectLoader::Install();
        ASSERT_TRUE(runtime->Scenes().LoadSceneNow("Demo"));
    }
    void TearDown() override {
        // The runtime was built on a reference to the backend, so it has to go first.
        runtime.reset();
        backend.reset();
        Statics::ResetAll();
        Assets::ClearCache();
        std::filesystem::remove_all(dataDir);
    }

    // A failed ASSERT here leaves only this helper, not the calling test, which would go on and
    // probe the previous picture.
    void Capture() {
        std::string error;
        ASSERT_TRUE(backend->ReadPixels(rgba, width, height, error)) << error;
    }
    Pixel At(int x, int y) const {
        // Four bytes a pixel, rows from the top: (960, 540) in a 1920 wide picture starts at byte
        // (540 * 1920 + 960) * 4 = 4151040. There is no range check, so the point must lie inside
        // the captured picture.
        std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Reference-screen canvas units and world units to picture pixels (1920x1080, y down).
    static std::pair<int, int> Canvas(float x, float y) {
        // The canvas origin is the middle of the picture and its y points up, so (-700, -170)
        // becomes pixel (260, 710).
        return {static_cast<int>(960 + x), static_cast<int>(540 - y)};
    }
    // 108 pixels a unit means 1080 / 108 = 10 world units of height around the origin: (-6.5, -4)
    // lands on pixel (258, 972).
    static std::pair<int, int> World(float x, float y) { return Canvas(x * 108, y * 108); }
    Pixel AtCanvas(float x, float y) const {
        auto [px, py] = Canvas(x, y);
        return At(px, py);
    }
    // One channel has to move by more than 24; a change of 20 in all three still counts as the
    // same colour.
    static bool Differ(Pixel a, Pixel b) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 24)
                return true;
        return false;
    }
    static bool Near(Pixel a, Pixel b, int tolerance = 30) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > tolerance)
                return false;
        return true;
    }
    // EXPECT, because gtest's fatal assertions need a function returning void. A missing path is
    // reported and null is returned.
    GameObject* Find(const char* path) {
        GameObject* o = runtime->Scenes().Find(path);
        EXPECT_TRUE(o) << path;
        return o;
    }
    // The pixel at a canvas point with and without an object.
    std::pair<Pixel, Pixel> WithAndWithout(const char* path, float x, float y) {
        // Runs two frames, and although the object is active again on return, rgba still holds the
        // picture without it. A caller that needs the object in the picture must run a frame and
        // Capture again.
        runtime->Frame();
        Capture();
        Pixel with = AtCanvas(x, y);
        GameObject* o = Find(path);
        o->SetActive(false);
        runtime->Frame();
        Capture();
        Pixel without = AtCanvas(x, y);
        o->SetActive(true);
        return {with, without};
    }
    // Counts pixels whose three channel differences add up to more than 60, in a rectangle that
    // excludes x1 and y1. The row length is fixed at 1920, so both pictures must have that width.
    int CountDiffering(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x0, int y0,
                       int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                std::size_t i = (static_cast<std::size_t>(y) * 1920 + static_cast<std::size_t>(x)) * 4;
                if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) >
                    60)
                    ++n;
            }
        return n;
    }

    std::string dataDir;
    std::unique_ptr<Backend::SdlBackend> backend;
    std::unique_ptr<Runtime> runtime;
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
};

} // namespace

TEST_F(DemoScene, EveryDrawableKindShowsWhereItShould) {
    LogCapture log;
    for (int i = 0; i < 90; ++i)
        runtime->Frame();
    Capture();
    // Fatal, since Canvas, World and CountDiffering have the 1920x1080 layout built in.
    ASSERT_EQ(width, 1920);
    ASSERT_EQ(height, 1080);

    // Particles: the sparkle around the button and the world confetti burst, against the same frame
    // without them.
    std::vector<std::uint8_t> all = rgba;
    // Both go off for one shared comparison and stay off, which keeps their moving particles out
    // of the later probes.
    Find("Canvas/PlayButton/Sparkle")->SetActive(false);
    Find("WorldConfetti")->SetActive(false);
    runtime->Frame();
    Capture();
    // A 260 pixel square around pixel (940, 420), which is canvas point (-20, 120), the centre the
    // button probes below also use.
    EXPECT_GT(CountDiffering(all, rgba, 810, 290, 1070, 550), 30) << "sparkle particles in the canvas";
    EXPECT_GT(CountDiffering(all, rgba, 960 + 2 * 108 - 324, 1080 - 540, 1920 - 600, 1080), 30)
        << "confetti in the world";

    // World sprite renderer and line renderer, by their colours.
    auto [sx, sy] = World(-6.5f, -4.0f);
    EXPECT_TRUE(Near(At(sx, sy), {0xFF, 0xD2, 0x3F})) << "the star sprite's yellow";
    auto [lx, ly] = World(-4.6f, -3.95f);
    EXPECT_TRUE(Near(At(lx, ly), {237, 84, 59})) << "the line's colour";

    // Filled images: inside the fill shows the fill, beyond it the bar's back.
    EXPECT_TRUE(Near(AtCanvas(-700, -170), {0x7B, 0xC9, 0x50}));
    EXPECT_TRUE(Near(AtCanvas(-500, -170), {0x4A, 0x2E, 0x1F}));
    auto coinFilled = WithAndWithout("Canvas/RadialCoin", -250 + 40, -170 + 40);
    EXPECT_TRUE(Differ(coinFilled.first, coinFilled.second)) << "radial fill covers the upper right";
    // No change when the coin is switched off shows that it draws nothing at this point, whatever
    // lies behind it.
    auto coinEmpty = WithAndWithout("Canvas/RadialCoin", -250 - 45, -170 + 45);
    EXPECT_FALSE(Differ(coinEmpty.first, coinEmpty.second)) << "radial fill leaves the upper left open";
    auto heartLow = WithAndWithout("Canvas/VerticalHeart", -60, -170 - 30);
    EXPECT_TRUE(Differ(heartLow.first, heartLow.second));
    auto heartHigh = WithAndWithout("Canvas/VerticalHeart", -60 - 35, -170 + 45);
    EXPECT_FALSE(Differ(heartHigh.first, heartHigh.second)) << "vertical fill stops at 55 %";

    // Sliced panel's rim, the button, the title text.
    auto panel = WithAndWithout("Canvas/Panel", -620 - 250, 130);
    EXPECT_TRUE(Differ(panel.first, panel.second));
    auto button = WithAndWithout("Canvas/PlayButton", -20 - 90, 120 + 30);
    EXPECT_TRUE(Differ(button.first, button.second));
    // The last WithAndWithout left a picture lacking the button, so a fresh one is taken; the
    // title is then the only object switched between the two pictures.
    runtime->Frame();
    Capture();
    std::vector<std::uint8_t> withTitle = rgba;
    Find("Canvas/Title")->SetActive(false);
    runtime->Frame();
    Capture();
    // The strip spans pixels 210 to 1710 across and 45 to 155 down.
    EXPECT_GT(CountDiffering(withTitle, rgba, 960 - 750, 540 - 495, 960 + 750, 540 - 385), 2000)
        << "title text";
    Find("Canvas/Title")->SetActive(true);

    // The video in the raw image, framed by its outline.
    auto* raw = Find("Canvas/Video")->GetComponent<UI::RawImage>();
    ASSERT_TRUE(raw->texture) << "the demo video delivered a picture";
    EXPECT_EQ(raw->texture->width, 640);
    auto video = WithAndWithout("Canvas/Video", 560, 150);
    EXPECT_TRUE(Differ(video.first, video.second));
    // Switching the video object off and on stops and restarts its player: wait for a picture again.
    for (int i = 0; i < 300 && !(raw->texture && raw->texture->width > 0); ++i)
        runtime->Frame();
    // One more frame, so that the captured picture is drawn with the texture the loop waited for.
    runtime->Frame();
    Capture();
    // Half a width of 320 from the centre at 560 puts the right edge at 880; 3 units further is
    // pixel (1843, 450), on the outline.
    EXPECT_TRUE(Near(AtCanvas(560 + 320 + 3, 150 - 60), {0x4A, 0x2E, 0x1F})) << "outline right of the video";

    // Canvas-group alpha: the faded heart lies between the scene behind it and the heart at full alpha.
    auto* group = Find("Canvas/Faded")->GetComponent<UI::CanvasGroup>();
    // Taken before alpha is raised: first is the faded heart, second what lies behind it.
    auto faded = WithAndWithout("Canvas/Faded", 170, -250 - 20);
    group->alpha = 1;
    runtime->Frame();
    Capture();
    Pixel full = AtCanvas(170, -250 - 20);
    EXPECT_TRUE(Differ(faded.first, faded.second));
    EXPECT_TRUE(Differ(faded.first, full));

    // The rectangle mask clips the star that reaches past its right edge.
    auto clipped = WithAndWithout("Canvas/Mask/ClippedStar", 560 + 240, -250);
    EXPECT_FALSE(Differ(clipped.first, clipped.second));
    // Without the mask the same point must change, which proves the star reaches it and that the
    // check above passed because of clipping.
    Find("Canvas/Mask")->GetComponent<UI::RectMask>()->SetEnabled(false);
    auto unclipped = WithAndWithout("Canvas/Mask/ClippedStar", 560 + 240, -250);
    EXPECT_TRUE(Differ(unclipped.first, unclipped.second));

    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
}

TEST_F(DemoScene, TheMouseClicksTheButton) {
    LogCapture log;
    runtime->Frame();
    runtime->Frame();
    Capture();
    Pixel before = AtCanvas(-20 - 60, 120);
    // Events count y from the bottom and the picture from the top: canvas point (-80, 120) is
    // (880, 660) here but pixel (880, 420) in AtCanvas.
    Vector2 at{960 - 20 - 60, 540 + 120}; // screen pixels, origin bottom-left
    runtime->InjectEvent({Backend::PlatformEvent::Kind::PointerDown, 0, at});
    // A frame between press and release lets the runtime handle them one after the other.
    runtime->Frame();
    runtime->InjectEvent({Backend::PlatformEvent::Kind::PointerUp, 0, at});
    runtime->Frame();
    Capture();
    EXPECT_TRUE(Differ(before, AtCanvas(-20 - 60, 120))) << "the click tinted the button";
    EXPECT_TRUE(log.Contains("Demo button 'Canvas/PlayButton' clicked"));
}

TEST_F(DemoScene, ScreenshotWritesTheOffscreenPicture) {
    runtime->Frame();
    std::string path = dataDir + "/shot.png", error;
    ASSERT_TRUE(backend->Screenshot(path, error)) << error;
    // The parent folders do not exist, so writing must fail and the error must name the path.
    std::string bad = dataDir + "/no/such/folder/shot.png";
    EXPECT_FALSE(backend->Screenshot(bad, error));
    EXPECT_NE(error.find(bad), std::string::npos);
    auto bytes = std::filesystem::file_size(path);
    EXPECT_GT(bytes, 10000u);
}
