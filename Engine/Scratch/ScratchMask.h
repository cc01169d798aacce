#pragma once
// The alpha mask of one scratch surface: one byte per image pixel, 255 = the image fully shown,
// 0 = scratched away. Row 0 is the image's top row and rows are tightly packed (stride = width), so the
// renderer can upload DirtyRect() of Pixels() straight into an 8-bit texture.
//
// How a soft brush combines with what is there: erasing keeps the lower of the value and the brush's
// complement, min(value, 255 - alpha); restoring keeps the higher of the value and the brush, max(value,
// alpha). Rubbing the same spot again never undoes earlier work and never over-darkens, and the result
// does not depend on how densely a stroke is stamped.
//
// What counts as scratched: a counted pixel whose value is below ScratchedBelow (it is more than half
// gone). The eye reads such a pixel as wiped, so the faint haze a soft rim leaves between two rubs
// does not hold a child back from the completion mark. The count is an integer kept up to date inside
// each stamp's rectangle, so Fraction() is exact and costs nothing, whatever the surface size.

#include "Engine/Core/Math.h"
#include "Engine/Scratch/ScratchBrush.h"
#include "Engine/Scratch/ScratchTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine::Scratch {

class ScratchMask {
public:
    static constexpr std::uint8_t ScratchedBelow = 128;
    static constexpr std::uint8_t DefaultCoverageAlpha = 128;
    static constexpr int MaxSide = 8192;

    ScratchMask() = default;

    // Sizes the mask (every pixel shown, no coverage). On bad sizes the mask is left empty (0 x 0) and
    // the message says why.
    bool Resize(int width, int height, std::string& error);

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return width == 0 || height == 0; }
    std::span<const std::uint8_t> Pixels() const { return values; }
    int Stride() const { return width; }
    std::uint8_t At(int x, int y) const { return values[Index(x, y)]; }

    // Only pixels where the sprite's own alpha is at least minAlpha count toward the fraction: the
    // transparent margin of a sprite cannot be seen being wiped, so it must not be needed for 80 %.
    // alpha holds width * height bytes, row 0 at the top. A size mismatch, or a sprite with no pixel
    // that opaque, is refused with a message and every pixel keeps counting.
    bool SetCoverage(std::span<const std::uint8_t> alpha, std::string& error,
                     std::uint8_t minAlpha = DefaultCoverageAlpha);
    void ClearCoverage();
    bool HasCoverage() const { return !coverage.empty(); }
    bool Counted(int x, int y) const { return coverage.empty() || coverage[Index(x, y)] != 0; }

    // Every pixel shown (fraction 0) / every pixel scratched (fraction 1). Both mark the whole mask dirty.
    void Fill();
    void Clear();

    // One stamp of the tip centred on a point in mask pixels (x right, y down). Returns the rectangle of
    // pixels whose value changed (empty if none); parts outside the mask are clipped.
    PixelRect Stamp(Vector2 centre, const BrushTip& tip, ScratchMode mode);
    // Stamps along the segment from -> to at a spacing small enough that the opaque core of the tip
    // overlaps from one stamp to the next, so a fast wipe between two far pointer samples leaves no gap.
    // The point `from` itself is not stamped again (the previous stamp or stroke put it there); `to` is.
    // The segment is clipped to the mask first, so samples far off the surface cost nothing.
    PixelRect StrokeTo(Vector2 from, Vector2 to, const BrushTip& tip, ScratchMode mode);

    // Scratched fraction 0..1 of the counted pixels, from the running count (0 for an empty mask).
    float Fraction() const;
    std::uint64_t ScratchedCount() const { return scratched; }
    std::uint64_t CountedPixels() const { return counted; }
    // Counts again over the whole mask; what the running count must always equal.
    std::uint64_t CountScratched() const;
    float RecountFraction() const;

    // Pixels changed since the last TakeDirtyRect(); the caller uploads this rectangle and takes it.
    PixelRect DirtyRect() const { return dirty; }
    PixelRect TakeDirtyRect();

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
    template <bool WithCoverage, bool Erase> PixelRect StampRows(int cx, int cy, const BrushTip& tip);
    void SetAll(std::uint8_t value);

    int width = 0, height = 0;
    std::vector<std::uint8_t> values;
    std::vector<std::uint8_t> coverage; // empty = every pixel counts; else 1 = counts
    std::uint64_t counted = 0;
    std::uint64_t scratched = 0;
    PixelRect dirty;
};

} // namespace Engine::Scratch
