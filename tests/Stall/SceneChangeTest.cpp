// The real app on the SDL backend's offscreen picture, every frame drawn as in a window, played with
// the pointer from a fresh start into a game: no frame rasterises or decodes an image itself (the
// drawer's workers make them), and the game the menu's zoom opens shows with every one of its
// images in its first picture, a few frames after it is built.

#include "Engine/Automation/ScriptRunner.h"
#include "Engine/Backend/SDL/SdlBackend.h"
#include "Engine/Backend/SDL/SdlDrawer.h"
#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Storage/Paths.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

struct Game {
    const char* card;    // the menu's card
    const char* session; // the object the game is built as
    const char* toPage;  // from the menu's first page to the card's
};

class SceneChange : public ::testing::TestWithParam<Game> {
protected:
    void SetUp() override {
        folder = (std::filesystem::temp_directory_path() / "borrik-stall-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(folder.data()));
        Engine::Paths::SetPersistentDataPath(folder);
        Engine::Paths::SetContentPath(std::string(BORRIK_SOURCE_DIR) + "/Content");
        Engine::Assets::ClearCache();
        Engine::Log::SetConsoleEnabled(false);
    }
    void TearDown() override {
        Engine::Statics::ResetAll();
        Engine::Assets::ClearCache();
        Engine::Log::SetConsoleEnabled(true);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
};

} // namespace

TEST_P(SceneChange, NoFrameMakesAnImageAndTheGameShowsWithAllItsImagesAtOnce) {
    const Game& game = GetParam();
    Engine::Backend::SdlBackendOptions o;
    o.headless = true;
    o.headlessWidth = 640;
    o.headlessHeight = 360;
    Engine::Backend::SdlBackend backend(o);
    std::string error;
    ASSERT_TRUE(backend.Start(error)) << error;
    {
        Engine::RuntimeOptions options;
        options.headless = true;
        options.drawEveryFrame = true;
        Engine::Runtime runtime(backend, options);
        Engine::ObjectLoader::Install();
        const std::string script = std::string("wait 0.5\ntap IntroVideo/SkipButton\nwait 9\n"
                                               "tap HUDSystem/StartPanel/PlayButton\nwait 14\n") +
                                   game.toPage + "tap HUDSystem/IngamePanel/Strip/" + game.card + "\n";
        Engine::ScriptRunner runner;
        ASSERT_TRUE(runner.LoadText(script, "scene-change", error)) << error;
        ASSERT_TRUE(runtime.Scenes().LoadSceneNow(runtime.Scenes().BuildList().front()));
        Engine::Backend::SdlDrawer& drawer = *backend.Drawer();
        // The first picture is drawn on its own; every one after follows the one before.
        runtime.Frame();
        const std::size_t firstPicture = drawer.GetStats().mainThreadDecodes;
        int frames = 1;
        auto step = [&] {
            runtime.Frame();
            ++frames;
            const auto stats = drawer.GetStats();
            EXPECT_EQ(stats.frameDecodes, 0u) << "frame " << runtime.FrameIndex() << " made an image itself";
            return stats;
        };
        while (runner.Step(runtime) == Engine::ScriptRunner::Status::Running && frames < 4000)
            step();
        ASSERT_EQ(runner.GetStatus(), Engine::ScriptRunner::Status::Finished) << runner.Failure();

        // The zoom runs, the game is built and the picture of the zoom stays until the game's
        // images are made; the game's first picture has every one of them.
        const std::string session = std::string("HUDSystem/IngamePanel/SessionSpawn/") + game.session;
        int built = 0, shown = 0;
        for (int n = 0; n < 600 && !shown; ++n) {
            const auto stats = step();
            if (!built && runtime.Scenes().Find(session))
                built = frames;
            if (built && !stats.heldPicture) {
                shown = frames;
                EXPECT_EQ(stats.deferred, 0u) << "images of the game missing from its first picture";
            }
        }
        ASSERT_TRUE(built) << session << " was never built";
        ASSERT_TRUE(shown) << "the game was never shown";
        EXPECT_LE(shown - built, 30) << "frames the zoom's last picture stayed";
        EXPECT_GT(drawer.GetStats().prepared, 0u);
        EXPECT_EQ(drawer.GetStats().mainThreadDecodes, firstPicture) << "images made inside frames";
        runtime.Quit();
    }
    backend.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Games, SceneChange,
                         ::testing::Values(Game{"Page_0/ColorPicture", "ColorPicture", ""},
                                           Game{"Page_1/CleanBathroom", "CleanBathroom",
                                                "tap HUDSystem/IngamePanel/NextButton\nwait 2.2\n"},
                                           Game{"Page_2/Boat", "Boat",
                                                "tap HUDSystem/IngamePanel/NextButton\nwait 2.2\n"
                                                "tap HUDSystem/IngamePanel/NextButton\nwait 2.2\n"}),
                         [](const ::testing::TestParamInfo<Game>& info) {
                             return std::string(info.param.session);
                         });
