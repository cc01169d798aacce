#pragma once
// Executes a DrawList on an SDL renderer: maps world units to the output's pixels, keeps the GPU
// copies of sprites (SVGs rasterised per drawn size, rounded up so a size that wobbles does not
// rasterise every frame), run-time textures (re-uploaded when their serial changes) and rendered
// text strings, and frees what has not been drawn for a while.

#include "Engine/Render/DrawList.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;

namespace Engine::Backend {

class SdlDrawer {
public:
    struct Stats {
        std::size_t textures = 0;    // GPU textures held (sprites, run-time textures, text)
        std::size_t svgRasters = 0;  // SVG rasterisations done so far
        std::size_t textRenders = 0; // strings rendered so far
    };

    explicit SdlDrawer(SDL_Renderer* renderer);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    // Clears to the list's background and draws it into the current target of `width` x `height` px.
    void Draw(const DrawList& list, int width, int height);
    // Frees every cached texture and font (before the renderer goes).
    void Clear();
    Stats GetStats() const;

    // The pixel size at which an SVG drawn `pixels` wide is rasterised.
    static int RasterBucket(float pixels);

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Engine::Backend
