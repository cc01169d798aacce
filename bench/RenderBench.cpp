// Drawing cost on the software renderer: a frame of N world sprites at 1280x720, and rasterising one
// typical SVG sprite at 256 px.

#include "Engine/Backend/SDL/Media/SvgRasterizer.h"
#include "Engine/Backend/SDL/SdlBackend.h"
#include "Engine/Content/Assets.h"
#include "Engine/Core/Statics.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Storage/Paths.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>

using namespace Engine;

static void BM_RenderScene(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Paths::SetContentPath(std::string(BORRIK_SOURCE_DIR) + "/Content");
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
        Runtime runtime(backend);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        auto sprite = Assets::LoadSprite("Sprites/UI/Star");
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> x(-8, 8), y(-4.5f, 4.5f), angle(0, 360);
        for (int i = 0; i < state.range(0); ++i) {
            GameObject* o = GameObject::Create(std::string("S").append(std::to_string(i)));
            o->GetTransform()->SetPosition({x(rng), y(rng), 0});
            // Every other sprite turned, so both the blit and the triangle paths are measured.
            if (i % 2)
                o->GetTransform()->SetEulerAngles({0, 0, angle(rng)});
            o->AddComponent<SpriteRenderer>()->sprite = sprite;
        }
        runtime.Frame();
        for (auto _ : state)
            backend.Render(runtime);
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    backend.Shutdown();
    Statics::ResetAll();
    Assets::ClearCache();
}
BENCHMARK(BM_RenderScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

static void BM_SvgRaster(benchmark::State& state) {
    std::string path = std::string(BORRIK_SOURCE_DIR) + "/Content/Sprites/UI/ButtonPlay.svg";
    Backend::SvgRasterizer raster;
    std::string error;
    for (auto _ : state) {
        raster.Clear();
        auto image = raster.RasterizeFile(path, 256, 256, error);
        if (!image) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(image->rgba.data());
    }
}
BENCHMARK(BM_SvgRaster)->Unit(benchmark::kMillisecond);
