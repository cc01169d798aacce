#pragma once
// Draws convex polygons straight into a 32-bit software picture, clipped to a rectangle inside it:
// a plain colour, or an image sampled (nearest texel) through the affine map the polygon's corners
// give, tinted by one colour or by colours interpolated over it, blended over what is there.
// SDL's software renderer takes a general triangle path for anything turned and a generic scaled
// blitter for anything resized, and sizes its temporary surfaces by the destination; this costs
// only the pixels covered inside the clip.
//
// Pixels are 32-bit words with alpha (or nothing) in the top byte and the colour channels below it
// in the target's order; images are converted to that layout once (MakeImage).

#include <cstdint>
#include <vector>

namespace Engine::Backend::Raster {

struct Layout {
    int rShift = 0, gShift = 8, bShift = 16; // alpha is bits 24..31
    // Whether an SDL pixel format with these masks can be drawn into here.
    static bool FromMasks(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a, Layout& out);
    std::uint32_t Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) const {
        return (std::uint32_t{r} << rShift) | (std::uint32_t{g} << gShift) | (std::uint32_t{b} << bShift) |
               (std::uint32_t{a} << 24);
    }
};

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // rows of `width`, top first
};

// Converts straight RGBA bytes (rows `pitch` bytes apart) into the layout.
Image MakeImage(const std::uint8_t* rgba, int width, int height, int pitch, const Layout& layout);

struct Target {
    std::uint32_t* pixels = nullptr;
    int pitch = 0; // in pixels
    int width = 0, height = 0;
    Layout layout;
};

struct ClipRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels, x1/y1 exclusive
};

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
};

struct Vertex {
    float x = 0, y = 0; // target pixels, y down
    float u = 0, v = 0; // 0..1 over the image, v down
    Rgba color;
};

// Fills the convex polygon of `count` (3..8) corners. Pixels whose centres lie inside are covered,
// so polygons sharing an edge meet without a gap or an overlap. Corners with unequal colours are
// interpolated; `image` null fills with the colour alone.
void FillConvex(const Target& target, ClipRect clip, const Vertex* corners, int count, const Image* image);

// Replaces every pixel inside the clip with the colour (no blending).
void Clear(const Target& target, ClipRect clip, Rgba color);

} // namespace Engine::Backend::Raster
