#pragma once
// An image asset: an SVG or PNG/JPEG file under Content/, or pixels made at run time. The drawing
// backend attaches its own data (textures per size); the engine knows the size and the pivot.

#include "Engine/Core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct Sprite {
    using PixelBuffer = std::shared_ptr<const std::vector<std::uint8_t>>;

    std::string name; // asset name, or a description for run-time sprites
    std::string path; // file, empty for run-time sprites
    enum class Kind { Svg, Raster } kind = Kind::Raster;
    int width = 0, height = 0; // natural size in pixels
    float pixelsPerUnit = 108; // 108 px are one world unit at the reference resolution
    Vector2 pivot{0.5f, 0.5f};
    // Sliced borders in pixels (left, bottom, right, top); all zero draws the sprite stretched.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    // RGBA8 pixels at the natural size, set for run-time sprites. A file's are not kept from the
    // start (drawing makes its own copies at the drawn size): Pixels() decodes them when first asked.
    PixelBuffer pixels;
    // Owned by the drawing backend.
    std::shared_ptr<void> backendData;

    Vector2 SizeInUnits() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
    // Alpha 0..1 at u, v in 0..1 (v up); 1 when the pixels are not known. A file whose pixels were
    // not asked for answers from an alpha mask of at most MaskSide texels a side, made when first
    // asked: a tap on a picture tests many parts, and each at its full size would stall the frame.
    float AlphaAt(float u, float v) const;
    static constexpr int MaskSide = 256;

    // The pixels at the natural size: `pixels`, or for a file the decoded file (once; kept from
    // then on). Null when the file does not decode (logged once) or no decoder is installed.
    const PixelBuffer& Pixels() const;

    // How a file sprite's pixels are decoded at `width` x `height` (the natural size, or the alpha
    // mask's), RGBA8 rows top first (installed by the drawing backend).
    using PixelDecoder = std::function<bool(const Sprite& sprite, int width, int height,
                                            std::vector<std::uint8_t>& rgba, std::string& error)>;
    static void SetPixelDecoder(PixelDecoder decoder);
    // File decodes done through Pixels() so far (a test sees which work waits for a first use).
    static std::size_t PixelDecodes();

    // Pixels()'s own state (public only so that a sprite stays a plain aggregate).
    mutable PixelBuffer decoded;
    mutable bool decodeTried = false;
    mutable std::shared_ptr<const std::vector<std::uint8_t>> alphaMask; // one byte a texel
    mutable int maskWidth = 0, maskHeight = 0;
    mutable bool maskTried = false;
};

} // namespace Engine
