// Drawing cost on the software renderer: a frame of N world sprites at 1280x720 (half of them
// turned), beside the ceiling of the same renderer (N plain one-to-one SDL_RenderCopy calls of the
// same image at the same size), and rasterising one typical SVG sprite at 256 px.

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

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>

using namespace Engine;

// Measures three costs separately: a scene drawn through the engine's backend, the same image
// copied by bare SDL calls, and a vector image turned into pixels. The scene builds its objects
// and runs one frame first, then times only backend.Render, so game updates are not in the figure.
// The ceiling works out the pixel size the scene would use, rasterises once at that size and times
// the copies. Both placements come from a fixed seed, so every run draws the same layout.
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

// Needs no backend: the software renderer draws straight into a surface in memory. Any failed step
// in the preparation leaves texture null, which leads to one skip message and the shared cleanup
// at the end.
static void BM_RenderCeiling(benchmark::State& state) {
    Paths::SetContentPath(std::string(BORRIK_SOURCE_DIR) + "/Content");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    auto sprite = Assets::LoadSprite("Sprites/UI/Star");
    std::string error;
    // The star at the size the scene draws it: its natural world size at 72 px per world unit.
    const int side =
        sprite
            ? static_cast<int>(std::lround(static_cast<float>(sprite->width) / sprite->pixelsPerUnit * 72.0f))
            : 0;
    const int sideY = sprite ? static_cast<int>(std::lround(static_cast<float>(sprite->height) /
                                                            sprite->pixelsPerUnit * 72.0f))
                             : 0;
    Backend::SvgRasterizer raster;
    // A missing sprite or a side that rounds to zero gives a null image, so nothing is rasterised
    // and no texture is made.
    auto image = sprite && side > 0 ? raster.RasterizeFile(sprite->path, side, sideY, error) : nullptr;
    SDL_Texture* texture = nullptr;
    if (renderer && image) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->width,
                                    image->height);
        // The pitch is the length of a row in bytes, four for each RGBA pixel.
        SDL_UpdateTexture(texture, nullptr, image->rgba.data(), image->width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    if (!texture) {
        state.SkipWithError(("cannot prepare the ceiling: " + error + SDL_GetError()).c_str());
    } else {
        // Same seed and ranges as the scene, but the scene also draws an angle for every odd
        // sprite, so the positions part ways after the first two.
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> x(-8, 8), y(-4.5f, 4.5f);
        std::vector<SDL_Rect> places;
        for (int i = 0; i < state.range(0); ++i) {
            // World to pixels at 72 px per unit: half the width is 640 / 72 = 8.888889 units and
            // half the height is 360 / 72 = 5. World y points up and pixel y down, hence the
            // subtraction. The origin lands at (640, 360), and y = 4.5 lands at 36, near the top.
            const float px = (x(rng) + 8.888889f) * 72.0f, py = (5 - y(rng)) * 72.0f;
            // SDL places a rectangle by its top left corner, so half the image size is taken off
            // to centre it on the point.
            places.push_back({static_cast<int>(px) - image->width / 2,
                              static_cast<int>(py) - image->height / 2, image->width, image->height});
        }
        // Clearing and presenting are timed along with the copies, so the figure stands for a
        // whole frame.
        for (auto _ : state) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            for (const SDL_Rect& r : places)
                SDL_RenderCopy(renderer, texture, nullptr, &r);
            SDL_RenderPresent(renderer);
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    // The order matters: a texture belongs to its renderer, and the software renderer draws into
    // the surface, so the surface goes last. Each handle is tested because the preparation may
    // have stopped at any step.
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (surface)
        SDL_FreeSurface(surface);
    Assets::ClearCache();
}
BENCHMARK(BM_RenderCeiling)->Arg(1000)->Unit(benchmark::kMillisecond);

// Uses the rasteriser directly, with no renderer or scene, so the time is that of reading the
// file's image into pixels at a fixed size.
static void BM_SvgRaster(benchmark::State& state) {
    std::string path = std::string(BORRIK_SOURCE_DIR) + "/Content/Sprites/UI/ButtonPlay.svg";
    Backend::SvgRasterizer raster;
    std::string error;
    for (auto _ : state) {
        // Called on every pass so that no iteration starts with what the previous one left in
        // raster; its own cost is part of the time.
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
