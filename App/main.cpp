// The desktop program: reads the command line, picks the backend, runs the frame loop until the
// window closes, the frame count is reached or the script ends, then quits as the app quits.

#include "App/BackendChoice.h"
#include "App/CommandLine.h"
#include "App/FrameStats.h"
#include "Engine/Automation/SceneDump.h"
#include "Engine/Automation/ScriptRunner.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Allocator.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Storage/ContentLocator.h"
#include "Engine/Storage/Paths.h"
#include "Engine/Storage/SettingsStore.h"
#include "Engine/Web/WebRequest.h"
#include "Platform/Network/NetworkReachability.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Seconds on a clock that does not jump when the system time is changed. Only differences between
// two calls mean anything.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// --ads-server and --ads-ca point the ads at a server through the settings store, where the ads
// code reads them; the CA file is kept as an absolute path so it stays valid from any folder.
bool WriteAdsSettings(const CommandLine& cl) {
    auto& settings = Engine::SettingsStore::Instance();
    if (cl.adsServer)
        settings.SetString("ads_server_url", *cl.adsServer);
    if (cl.adsCa) {
        std::string path = *cl.adsCa;
        // An empty path skips the file test and is stored as an empty setting. Any other path must
        // name an existing regular file, or the run ends before the setting is touched.
        if (!path.empty()) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) {
                std::fprintf(stderr, "borrik: --ads-ca: %s is not a file\n", path.c_str());
                return false;
            }
            path = std::filesystem::absolute(path, ec).string();
        }
        settings.SetString("ads_ca_file", path);
    }
    return true;
}

// Returns 2 for a problem found before the backend starts, 1 when the backend, a scene, the script
// or an output file fails, and 0 otherwise.
int Run(const CommandLine& cl) {
    using Engine::Log;
    // Set up before the first log message, so that the content folder and later messages can reach
    // the file.
    if (!cl.logFile.empty() && !Log::SetFile(cl.logFile)) {
        std::fprintf(stderr, "borrik: cannot open the log file %s\n", cl.logFile.c_str());
        return 2;
    }
    if (!cl.dataDir.empty())
        Engine::Paths::SetPersistentDataPath(cl.dataDir);
    std::string contentError;
    std::optional<std::string> content =
        Engine::ContentLocator::Find(Engine::ContentLocator::ForThisProgram(cl.contentDir), contentError);
    if (!content) {
        std::fprintf(stderr, "borrik: %s\n", contentError.c_str());
        return 2;
    }
    Engine::Paths::SetContentPath(*content);
    Log::Info("Content folder: " + *content);
    if (!WriteAdsSettings(cl))
        return 2;
    // The dereference relies on Parse, which lets through only auto, online and offline; an empty
    // string means the option was not given.
    if (!cl.network.empty())
        Platform::NetworkReachability::SetMode(*Platform::NetworkReachability::ParseMode(cl.network));

    // Opened before the backend starts, so an unwritable path ends the run before a window
    // appears. The destructor closes the file on the early returns below.
    FrameStats frameStats;
    if (!cl.frameStats.empty()) {
        std::string statsError;
        if (!frameStats.Open(cl.frameStats, statsError)) {
            std::fprintf(stderr, "borrik: --frame-stats: %s\n", statsError.c_str());
            return 2;
        }
    }

    Engine::ScriptRunner script;
    if (!cl.script.empty()) {
        std::string error;
        if (!script.LoadFile(cl.script, error)) {
            std::fprintf(stderr, "borrik: %s\n", error.c_str());
            return 2;
        }
    }

    auto backend = MakeBackend(cl.headless, cl.width, cl.height);
    std::string error;
    if (!backend->Start(error)) {
        std::fprintf(stderr, "borrik: cannot start: %s\n", error.c_str());
        return 1;
    }
    Engine::RuntimeOptions options;
    // Asked of the backend rather than taken from cl.headless, because a window that cannot open
    // turns into an offscreen run, and the step, drawing and pacing must follow what really runs.
    options.headless = backend->IsHeadless();
    options.seed = cl.seed;
    // A headless run gets a step of 1/60 second, so 60 frames stand for one second however fast
    // they run. A window gets 0 and hands measured time to Frame instead.
    options.fixedStep = options.headless ? 1.0f / 60.0f : 0.0f;
    options.drawEveryFrame = !options.headless || cl.drawEveryFrame;
    int code = 0;
    {
        // The enclosing block ends the runtime's life before backend->Shutdown(), since the
        // runtime is built on that backend.
        Engine::Runtime runtime(*backend, options);
        Engine::ObjectLoader::Install();
        // The scene named by --scene wins; without it the first entry of the build list is used.
        std::string first = cl.scene;
        if (first.empty() && !runtime.Scenes().BuildList().empty())
            first = runtime.Scenes().BuildList().front();
        if (first.empty()) {
            Log::Error(
                "No scene to start: Content/Scenes/BuildList.json lists none and --scene was not given");
            return 1;
        }
        if (!runtime.Scenes().LoadSceneNow(first))
            return 1;

        double last = Now();
        // Counting starts at 0 and the limit is tested before the frame, so --frames 3 runs frames
        // 0, 1 and 2.
        for (long frame = 0;; ++frame) {
            if (cl.frames && frame >= *cl.frames)
                break;
            // The script steps once before each frame. Only Failed changes the exit code; any
            // other status except Running ends the loop normally.
            if (!cl.script.empty()) {
                auto status = script.Step(runtime);
                if (status == Engine::ScriptRunner::Status::Failed) {
                    Log::Error("Script failed: " + script.Failure());
                    code = 1;
                    break;
                }
                if (status != Engine::ScriptRunner::Status::Running)
                    break;
            }
            double start = Now();
            // Time from the previous frame's start to this one, pacing wait included, capped at
            // 0.1 second: after a stall of 2 seconds the frame still gets only 0.1. Headless runs
            // pass -1 in place of a measured time.
            float delta = options.headless ? -1.0f : static_cast<float>(std::min(start - last, 0.1));
            last = start;
            runtime.Frame(delta);
            frameStats.Add(frame, Now() - start);
            // A scene the app was sent to that cannot be built leaves it stuck where it was: end
            // the run with the error already logged rather than report a run that never got there.
            if (!runtime.Scenes().FailedLoad().empty()) {
                code = 1;
                break;
            }
            if (runtime.QuitRequested())
                break;
            // Headless runs skip the wait and go as fast as they can.
            if (!options.headless)
                backend->PaceFrame(start, Engine::Time::TargetFrameRate());
        }
        // The outputs are written before runtime.Quit(), while the scenes are still loaded. A
        // failure sets the exit code to 1, but the remaining outputs are still tried.
        if (!cl.dumpScene.empty() && !Engine::SceneDump::Write(cl.dumpScene, error)) {
            Log::Error("Cannot write the scene dump: " + error);
            code = 1;
        }
        // The loop's frames were not all drawn in this case, so the final state is drawn now for
        // Screenshot to write.
        if (!cl.screenshot.empty() && !options.drawEveryFrame)
            runtime.Draw();
        if (!cl.screenshot.empty() && !backend->Screenshot(cl.screenshot, error)) {
            Log::Error("Cannot write the screenshot: " + error);
            code = 1;
        }
        // Returns true at once when --frame-stats was not given, as no file is open.
        if (!frameStats.Close(error)) {
            Log::Error("Cannot write the frame statistics: " + error);
            code = 1;
        }
        runtime.Quit();
        // Answers after this point would reach objects that are gone.
        Engine::Web::ShutdownWebRequests();
        // Saved after Quit, so settings changed while quitting are included.
        Engine::SettingsStore::Instance().Save();
    }
    backend->Shutdown();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // Comes first, before the argument strings are built on the heap.
    Engine::ConfigureAllocator();
    CommandLine cl;
    std::string error;
    // argv + 1 leaves out the program's own name. A bad option exits with 2, the same code Run
    // uses for a bad setup.
    if (!CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), cl, error)) {
        std::fprintf(stderr, "borrik: %s\n%s", error.c_str(), CommandLine::Usage());
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("borrik %s\n", BORRIK_VERSION);
        return 0;
    }
    return Run(cl);
}
