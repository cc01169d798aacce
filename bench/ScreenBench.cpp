// One simulated and drawn frame of each real screen at 1280x720 on the software renderer, reached
// from a fresh start with the pointer only, as in the scripted play-throughs. The counter PeakBytes
// is the most memory the frame held on top of what it started with (temporary surfaces, buffers).

#include "Engine/Automation/ScriptRunner.h"
#include "Engine/Backend/SDL/SdlBackend.h"
#include "Engine/Backend/SDL/SdlDrawer.h"
#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Storage/Paths.h"
#include "PeakMemory.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* ToMenu = "wait 0.5\n"
                               "tap IntroVideo/SkipButton\n"
                               "wait 9\n"
                               "tap HUDSystem/StartPanel/PlayButton\n"
                               "wait 14\n";
constexpr const char* ToPage1 = "tap HUDSystem/IngamePanel/NextButton\nwait 2.2\n";
constexpr const char* ToPage2 =
    "tap HUDSystem/IngamePanel/NextButton\nwait 2.2\ntap HUDSystem/IngamePanel/NextButton\nwait 2.2\n";

struct Screen {
    const char* name;
    std::string script;  // from the intro film to the frame measured
    bool frozen = false; // measured frames add no game time, so every one draws the same moment
};

std::vector<Screen> Screens() {
    const std::string menu = ToMenu;
    return {
        {"Home",
         "wait 0.5\ntap IntroVideo/SkipButton\nwait 9\nexpect-active HUDSystem/StartPanel/PlayButton\n"},
        {"Menu", menu + "expect-active HUDSystem/IngamePanel/NextButton\n"},
        // The card's ring at its largest, held before it closes over the screen.
        {"Zoom", menu + "tap HUDSystem/IngamePanel/Strip/Page_0/ColorPicture\nwait 0.85\n", true},
        {"ColorPicture", menu +
                             "tap HUDSystem/IngamePanel/Strip/Page_0/ColorPicture\nwait 3\n"
                             "tap HUDSystem/IngamePanel/SessionSpawn/ColorPicture/MenuMode/Pictures/House\n"
                             "wait 8\n"
                             "expect-active HUDSystem/IngamePanel/SessionSpawn/ColorPicture/PlayMode\n"},
        {"CleanClassroom", menu + ToPage1 +
                               "tap HUDSystem/IngamePanel/Strip/Page_1/CleanClassroom\nwait 11\n"
                               "expect-active HUDSystem/IngamePanel/SessionSpawn/CleanClassroom\n"},
        {"CleanBathroom", menu + ToPage1 +
                              "tap HUDSystem/IngamePanel/Strip/Page_1/CleanBathroom\nwait 14\n"
                              "expect-active HUDSystem/IngamePanel/SessionSpawn/CleanBathroom\n"},
        {"MixColors", menu + ToPage2 +
                          "tap HUDSystem/IngamePanel/Strip/Page_2/MixColors\nwait 3\n"
                          "expect-active HUDSystem/IngamePanel/SessionSpawn/MixColor/Bubble\n"},
        {"Boat", menu + ToPage2 +
                     "tap HUDSystem/IngamePanel/Strip/Page_2/Boat\nwait 5\n"
                     "expect-active HUDSystem/IngamePanel/SessionSpawn/Boat\n"},
    };
}

void BM_Screen(benchmark::State& state, const Screen& screen) {
    std::string folder = (std::filesystem::temp_directory_path() / "borrik-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    Engine::Paths::SetPersistentDataPath(folder);
    Engine::Paths::SetContentPath(std::string(BORRIK_SOURCE_DIR) + "/Content");
    Engine::Assets::ClearCache();
    Engine::Log::SetConsoleEnabled(false); // the screens log their progress; the figures are what matter here
    Engine::Backend::SdlBackendOptions o;
    o.headless = true;
    o.headlessWidth = 1280;
    o.headlessHeight = 720;
    Engine::Backend::SdlBackend backend(o);
    std::string error;
    if (!backend.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        Engine::RuntimeOptions options;
        options.headless = true;
        options.drawEveryFrame = false;
        Engine::Runtime runtime(backend, options);
        Engine::ObjectLoader::Install();
        Engine::ScriptRunner script;
        bool ready = script.LoadText(screen.script, screen.name, error) &&
                     runtime.Scenes().LoadSceneNow(runtime.Scenes().BuildList().front());
        while (ready && script.Step(runtime) == Engine::ScriptRunner::Status::Running)
            runtime.Frame();
        if (!ready || script.GetStatus() != Engine::ScriptRunner::Status::Finished) {
            error = "the screen was not reached: " + (error.empty() ? script.Failure() : error);
            state.SkipWithError(error.c_str());
        } else {
            // A fixed-step run always advances by its step: a held moment is held by the time scale
            // (the screens' tweens run on game time).
            if (screen.frozen)
                Engine::Time::SetTimeScale(0);
            // A window draws every frame: the screen's images are made and sizes have settled by now.
            for (int i = 0; i < 30; ++i) {
                runtime.Frame();
                backend.Render(runtime);
            }
            std::size_t peak = 0;
            const auto before = backend.Drawer()->GetStats();
            const BenchMemory::Counting counting;
            for (auto _ : state) {
                BenchMemory::ResetPeak();
                runtime.Frame();
                backend.Render(runtime);
                peak = std::max(peak, BenchMemory::PeakAboveStart());
            }
            const auto after = backend.Drawer()->GetStats();
            state.counters["Rasters"] =
                benchmark::Counter(static_cast<double>(after.svgRasters - before.svgRasters),
                                   benchmark::Counter::kAvgIterations);
            state.counters["PeakBytes"] = benchmark::Counter(
                static_cast<double>(peak), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
        }
        Engine::Time::SetTimeScale(1);
        runtime.Quit();
    }
    backend.Shutdown();
    Engine::Statics::ResetAll();
    Engine::Assets::ClearCache();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

[[maybe_unused]] const bool registered = [] {
    static const std::vector<Screen> screens = Screens();
    for (const Screen& s : screens)
        benchmark::RegisterBenchmark((std::string("BM_Screen/") + s.name).c_str(), [&s](
                                                                                       benchmark::State& st) {
            BM_Screen(st, s);
        })->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
