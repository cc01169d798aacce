#pragma once
// Small value types shared by the scratch-surface pieces: the brush mode and integer pixel rectangles
// in mask space (row 0 is the image's top row, as in texture memory).

#include <algorithm>
#include <cstdint>

namespace Engine::Scratch {

// Erase hides the image under the brush; Restore brings it back.
enum class ScratchMode : std::int32_t { Erase = 0, Restore = 1 };

// Half-open pixel rectangle [x, x + width) x [y, y + height). Empty when width or height is 0.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    constexpr bool operator==(const PixelRect&) const = default;
    constexpr bool Empty() const { return width <= 0 || height <= 0; }
    constexpr int Right() const { return x + width; }
    constexpr int Bottom() const { return y + height; }
    constexpr bool Contains(int px, int py) const {
        return px >= x && px < Right() && py >= y && py < Bottom();
    }

    static constexpr PixelRect FromBounds(int minX, int minY, int maxXExclusive, int maxYExclusive) {
        return {minX, minY, maxXExclusive - minX, maxYExclusive - minY};
    }
    // Smallest rectangle holding both; an empty side is ignored.
    static constexpr PixelRect Union(const PixelRect& a, const PixelRect& b) {
        if (a.Empty())
            return b;
        if (b.Empty())
            return a;
        return FromBounds(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.Right(), b.Right()),
                          std::max(a.Bottom(), b.Bottom()));
    }
};

} // namespace Engine::Scratch
