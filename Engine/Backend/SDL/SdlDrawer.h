#pragma once
// Executes a DrawList on an SDL renderer: maps world units to the output's pixels, keeps the drawable
// copies of sprites (SVGs rasterised at the size they are drawn, so they are copied one to one; while
// a sprite's size keeps changing, a raster near it is reused instead of rasterising every frame),
// run-time textures (re-uploaded when their serial changes) and rendered text strings, and frees
// what has not been drawn for a while.
//
// With SDL's software renderer the drawer writes the picture itself (Raster/SpanRaster), clipped to
// the screen: SDL's own paths for turned and resized images are slow there and allocate surfaces
// the size of the destination. Other renderers get SDL calls with every quad clipped to the target.

#include "Engine/Render/DrawList.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace Engine::Backend {

class SdlDrawer {
public:
    struct Stats {
        std::size_t textures = 0;                      // GPU textures held (sprites, run-time textures, text)
        std::size_t svgRasters = 0;                    // SVG rasterisations done so far
        std::size_t textRenders = 0;                   // strings rendered so far
        bool ownRaster = false;                        // the last frame was written by the drawer itself
        int lastRasterWidth = 0, lastRasterHeight = 0; // size of the latest SVG rasterisation
        int largestRasterSide = 0;                     // longest side of any SVG rasterisation
        std::size_t heldBytes = 0;                     // bytes of the images held (budgeted)
        // Drawing frame after frame, sprite files are rasterised and decoded on worker threads
        // and each image is drawn from the frame it is due in; a picture drawn on its own makes
        // what it lacks on the spot.
        std::size_t prepared = 0;          // images the workers made so far
        std::size_t mainThreadDecodes = 0; // images rasterised or decoded inside a Draw so far
        std::size_t waitedForWorker = 0;   // images not ready in their due frame so far
        std::size_t frameDecodes = 0;      // of the last frame: images made inside it
        std::size_t frameWaits = 0;        // of the last frame: due images it waited for
        std::size_t deferred = 0;          // of the last frame: commands not drawn, their image not due yet
        std::size_t covered = 0;           // of the last frame: commands hidden under an opaque image
        bool heldPicture = false;          // the last frame kept the picture before it (see Draw)
    };

    // `softwareTarget`: the surface a software renderer made with SDL_CreateSoftwareRenderer draws
    // into (a window's software renderer is found through its window).
    explicit SdlDrawer(SDL_Renderer* renderer, SDL_Surface* softwareTarget = nullptr);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    // Clears to the list's background and draws it into the current target of `width` x `height` px.
    // Lists whose frame numbers follow each other are drawn continuously: an image not made yet is
    // asked of the workers and the command waits for it (another raster of the same SVG standing in
    // meanwhile); while such images would fill a quarter of the screen or are many, the last
    // picture stays instead.
    // What is covered by an opaque image drawn later is not drawn, only prepared.
    void Draw(const DrawList& list, int width, int height);
    // Whether a software renderer's picture is written by the drawer itself (the default) or through
    // SDL's calls as with other renderers (to compare the two).
    void SetOwnRaster(bool enabled);
    // Frees every cached texture and font (before the renderer goes).
    void Clear();
    Stats GetStats() const;

    // The pixel size at which an SVG drawn `pixels` wide is rasterised while its size is changing:
    // steps of about 19 %, so an animated size rasterises a few times rather than every frame.
    static int RasterBucket(float pixels);

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Engine::Backend
