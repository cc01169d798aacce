#pragma once
// The soft round (or, under a non-uniform brush scale, elliptical) brush tip. A tip is a precomputed
// table of brush alphas around its centre pixel, so stamping is a table walk with no maths per pixel.
// Tips are cached per size because a stroke stamps the same tip hundreds of times.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Engine::Scratch {

class BrushTip {
public:
    // Radii in mask pixels (clamped to MinRadius..MaxRadius); hardness 0..1 is the part of the radius
    // that is fully opaque, beyond which the alpha falls smoothly to 0 at the rim.
    BrushTip(float radiusX, float radiusY, float hardness);

    static constexpr float MinRadius = 0.5f;
    static constexpr float MaxRadius = 1024.0f;

    float RadiusX() const { return radiusX; }
    float RadiusY() const { return radiusY; }
    float Hardness() const { return hardness; }
    // The table spans [-HalfWidth, HalfWidth] x [-HalfHeight, HalfHeight] pixels around the centre pixel.
    int HalfWidth() const { return halfWidth; }
    int HalfHeight() const { return halfHeight; }
    int TableWidth() const { return 2 * halfWidth + 1; }
    int TableHeight() const { return 2 * halfHeight + 1; }
    // Brush alpha 0..255 at offset (dx, dy) from the centre pixel; 0 outside the table.
    std::uint8_t Alpha(int dx, int dy) const;
    const std::uint8_t* Row(int tableRow) const { return alpha.data() + tableRow * TableWidth(); }
    // Columns [first, last) of a table row with a non-zero alpha (first == last for an empty row), so a
    // stamp never walks the transparent corners.
    std::pair<int, int> RowSpan(int tableRow) const { return spans[tableRow]; }

private:
    float radiusX, radiusY, hardness;
    int halfWidth, halfHeight;
    std::vector<std::uint8_t> alpha;
    std::vector<std::pair<int, int>> spans;
};

// A brush of one hardness with its cache of tips by size.
class ScratchBrush {
public:
    explicit ScratchBrush(float hardness = DefaultHardness);

    static constexpr float DefaultHardness = 0.5f;

    float Hardness() const { return hardness; }
    // Changing the hardness drops the cached tips.
    void SetHardness(float value);

    // The tip for these radii in mask pixels, built on first use. Sizes are rounded to a quarter pixel
    // so a slowly changing brush scale does not fill the cache with near-identical tables.
    std::shared_ptr<const BrushTip> Tip(float radiusX, float radiusY);
    std::shared_ptr<const BrushTip> Tip(float radius) { return Tip(radius, radius); }
    std::size_t CachedTips() const { return cache.size(); }

private:
    static constexpr std::size_t MaxCachedTips = 32;
    float hardness;
    std::map<std::pair<int, int>, std::shared_ptr<const BrushTip>> cache;
};

} // namespace Engine::Scratch
