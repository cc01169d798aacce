/*
 * Scans an image for the smallest rectangle around its non-opaque texels, and for packed images
 * also for a border of one opaque colour. Both FindOpacity forms hand Bounds a way to read alpha;
 * the border scan builds on its answer.
 */
#include "Engine/Backend/SDL/Raster/Opacity.h"

#include <algorithm>

namespace Engine::Backend::Raster {
namespace {

template <class AlphaAt> Opacity Bounds(int width, int height, AlphaAt alphaAt) {
    Opacity o;
    if (width <= 0 || height <= 0)
        return o;
    o.known = true;
    // Starts inside out, so the first hit sets all four sides; the far sides are exclusive. A lone
    // hit at (2, 1) gives [2, 3) x [1, 2), and no hit leaves the zeros that Opaque() reads as
    // fully opaque.
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (alphaAt(x, y) != 255) {
                x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
            }
    if (x1 > x0 && y1 > y0)
        o.x0 = x0, o.y0 = y0, o.x1 = x1, o.y1 = y1;
    return o;
}

} // namespace

Opacity FindOpacity(const Image& image) {
    const std::uint32_t* px = image.pixels.data();
    const auto w = static_cast<std::size_t>(std::max(0, image.width));
    Opacity o = Bounds(image.width, image.height, [&](int x, int y) {
        return px[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] >> 24;
    });
    // An empty image is not `known`, so it returns before `px[0]` is read.
    if (!o.AnyOpaque(image.width, image.height) || (px[0] >> 24) != 255)
        return o;
    // A border of the corner's colour: the rectangle of every texel of another colour.
    const std::uint32_t frame = px[0];
    int x0 = image.width, y0 = image.height, x1 = 0, y1 = 0;
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = px + static_cast<std::size_t>(y) * w;
        int first = 0, last = image.width - 1;
        while (first < image.width && row[first] == frame)
            ++first;
        if (first == image.width)
            continue;
        // Stops without a bounds check, as this row is known to hold another colour. Columns F F A
        // B F, with F the frame, give first 2 and last 3, hence [2, 4).
        while (row[last] == frame)
            --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
    o.solidFrame = true;
    o.framePixel = frame;
    if (x1 > x0)
        o.fx0 = x0, o.fy0 = y0, o.fx1 = x1, o.fy1 = y1;
    return o;
}

Opacity FindOpacity(const std::uint8_t* rgba, int width, int height, int pitch) {
    if (!rgba)
        return {};
    return Bounds(width, height, [&](int x, int y) {
        return rgba[static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * 4 + 3];
    });
}

} // namespace Engine::Backend::Raster
