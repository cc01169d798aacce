#pragma once
// An image asset: an SVG or PNG/JPEG file under Content/, or pixels made at run time. The drawing
// backend attaches its own data (textures per size); the engine knows the size and the pivot.

#include "Engine/Core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct Sprite {
    std::string name; // asset name, or a description for run-time sprites
    std::string path; // file, empty for run-time sprites
    enum class Kind { Svg, Raster } kind = Kind::Raster;
    int width = 0, height = 0; // natural size in pixels
    float pixelsPerUnit = 108; // 108 px are one world unit at the reference resolution
    Vector2 pivot{0.5f, 0.5f};
    // Sliced borders in pixels (left, bottom, right, top); all zero draws the sprite stretched.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    // RGBA8 pixels at the natural size when known (run-time sprites, decoded rasters).
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    // Owned by the drawing backend.
    std::shared_ptr<void> backendData;

    Vector2 SizeInUnits() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
    // Alpha 0..1 at u, v in 0..1 (v up); 1 when the pixels are not known.
    float AlphaAt(float u, float v) const;
};

} // namespace Engine
