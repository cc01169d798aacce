// The cost of a frame of the in-game menu, and of the same frame with an interstitial on screen
// above it (the ad view's canvas, its picture, "Ad" label and close button), on the software
// renderer at 1280x720.

#include "Engine/Backend/SDL/SdlBackend.h"
#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Render/Camera.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Storage/Paths.h"
#include "Platform/Ads/AdViews.h"
#include "Platform/Ads/LocalMobileAds.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

using namespace Engine;

namespace {

// Runs a fixed number of frames, 60 per second asked for, without looking at the clock: 9 seconds
// is 540 frames.
void Frames(Runtime& runtime, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
        runtime.Frame();
}

void TapAt(Runtime& runtime, GameObject* object) {
    Camera* cam = Camera::Main();
    // A missing object or camera is passed over silently; the caller notices because the screen it
    // expects never shows.
    if (!object || !cam || !object->GetRectTransform())
        return;
    Vector2 world = object->GetRectTransform()->WorldRect().Center();
    // Pointer events carry screen positions, so the centre of the rectangle is projected through
    // the main camera.
    Vector2 screen = cam->WorldToScreenPoint({world.x, world.y, 0});
    runtime.InjectEvent({Backend::PlatformEvent::Kind::PointerDown, 0, screen});
    // Press and release get a frame each, so the game sees the pointer held down before it goes
    // up.
    runtime.Frame();
    runtime.InjectEvent({Backend::PlatformEvent::Kind::PointerUp, 0, screen});
    runtime.Frame();
}

// Plays from the home screen into the in-game menu, optionally puts an interstitial over it, and
// times whole frames (input, hooks, tweens, drawing).
void MenuFrame(benchmark::State& state, bool withAd) {
    // Set before the backend starts, so that SDL picks drivers needing neither a display nor a
    // sound device. The last argument overrides values already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string data = (std::filesystem::temp_directory_path() / "borrik-bench-ads").string();
    // Google Benchmark may call this function several times while it settles on an iteration
    // count. Clearing the folder starts each call without saved data, so the taps below meet the
    // same screens.
    std::filesystem::remove_all(data);
    Paths::SetPersistentDataPath(data);
    Paths::SetContentPath(std::string(BORRIK_SOURCE_DIR) + "/Content");
    Log::SetConsoleEnabled(false);
    Backend::SdlBackendOptions o;
    o.headless = true;
    o.headlessWidth = 1280;
    o.headlessHeight = 720;
    Backend::SdlBackend backend(o);
    std::string error;
    if (!backend.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        // The inner scope destroys the runtime before backend.Shutdown(), since it was built on
        // that backend.
        Runtime runtime(backend);
        ObjectLoader::Install();
        if (!runtime.Scenes().LoadSceneNow("Main")) {
            state.SkipWithError("the main scene does not load");
        } else {
            // Lets the start-up play out before the tap; the 14 seconds after it (840 frames) do
            // the same for the way into the menu.
            Frames(runtime, 9);
            TapAt(runtime, runtime.Scenes().Find("HUDSystem/StartPanel/PlayButton"));
            Frames(runtime, 14);
            // Checks that the tap really led to the menu; otherwise the benchmark would time some
            // other screen.
            if (!runtime.Scenes().Find("HUDSystem/IngamePanel")) {
                state.SkipWithError("the in-game menu did not show");
            } else {
                if (withAd) {
                    GameObject* ad =
                        ObjectLoader::Instantiate(Platform::Ads::LocalMobileAds::FullScreenTemplate);
                    auto* view = ad ? ad->GetComponent<Platform::Ads::FullScreenAdView>() : nullptr;
                    if (!view) {
                        state.SkipWithError("the ad view does not build");
                        return;
                    }
                    Platform::Ads::AdCreative creative;
                    // Uses a picture from the game's own content, so the run needs no ad server.
                    creative.sprite = Assets::LoadSprite("Sprites/Home/Background");
                    creative.width = 1920;
                    creative.height = 1080;
                    creative.headline = "Crunchy Moon Crackers - now with stars!";
                    // The view's reports are ignored, as only its drawing cost matters here.
                    view->Present(creative, false, 0, [](Platform::Ads::FullScreenAdView::Report) {});
                    // One untimed frame, so that first-time work for the ad view stays out of the
                    // measurement.
                    runtime.Frame();
                }
                // Only this loop is timed; the loading and the 1380 warm-up frames before it are
                // not counted.
                for (auto _ : state)
                    runtime.Frame();
            }
        }
    }
    backend.Shutdown();
    // Clears process-wide state and cached assets, so the next call or the other benchmark does
    // not inherit them.
    Statics::ResetAll();
    Assets::ClearCache();
    std::filesystem::remove_all(data);
}

void BM_FrameMenu(benchmark::State& state) {
    MenuFrame(state, false);
}
void BM_FrameWithAd(benchmark::State& state) {
    MenuFrame(state, true);
}

} // namespace

// Both benchmarks share the same setup, so the difference between their times is the cost the ad
// adds to a frame.
BENCHMARK(BM_FrameMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithAd)->Unit(benchmark::kMillisecond);
