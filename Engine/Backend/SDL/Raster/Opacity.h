#pragma once
// Where an image is opaque, so that what it covers need not be drawn: the rectangle holding every
// texel that is not fully opaque (the rest of the image is), and the rectangle outside which every
// texel is one opaque colour (that part can be filled instead of sampled).

#include "Engine/Backend/SDL/Raster/SpanRaster.h"

#include <cstdint>

namespace Engine::Backend::Raster {

struct Opacity {
    // Texels [x0, x1) x [y0, y1) hold every one that is not fully opaque; empty when none is.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool known = false;
    // Every texel outside [fx0, fx1) x [fy0, fy1) is `framePixel` (as the image stores it), opaque:
    // a border of one colour (the rectangle holds the other texels, and the one above).
    bool solidFrame = false;
    int fx0 = 0, fy0 = 0, fx1 = 0, fy1 = 0;
    std::uint32_t framePixel = 0;

    bool Opaque() const { return known && (x1 <= x0 || y1 <= y0); }
    // Whether some part of the image is opaque at all.
    bool AnyOpaque(int width, int height) const {
        return known && (x0 > 0 || y0 > 0 || x1 < width || y1 < height);
    }
};

// Of an image in the raster's layout (alpha in the top byte).
Opacity FindOpacity(const Image& image);
// Of straight RGBA bytes (rows `pitch` bytes apart); the frame colour is left unknown.
Opacity FindOpacity(const std::uint8_t* rgba, int width, int height, int pitch);

} // namespace Engine::Backend::Raster
