/*
 * Keeps the per-pixel mask values and a running count of the counted pixels that are scratched.
 * Resize comes first, since an empty mask turns stamps, strokes and fills into no-ops; SetCoverage
 * may then narrow which pixels count. StrokeTo clips a segment and places stamps along it, Stamp
 * rejects far centres and picks one StampRows variant, and StampRows changes the bytes and adjusts
 * the count. Changed rectangles gather in the dirty rectangle until TakeDirtyRect empties it.
 */
#include "Engine/Scratch/ScratchMask.h"

#include <algorithm>
#include <cmath>

namespace Engine::Scratch {

bool ScratchMask::Resize(int w, int h, std::string& error) {
    // State is emptied before the size check, so a refused size leaves a consistent 0 x 0 mask
    // rather than the previous one.
    values.clear();
    coverage.clear();
    width = height = 0;
    counted = scratched = 0;
    dirty = {};
    if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide) {
        error = "ScratchMask: size " + std::to_string(w) + " x " + std::to_string(h) + " is outside 1.." +
                std::to_string(MaxSide) + " per side";
        return false;
    }
    width = w;
    height = h;
    values.assign(static_cast<std::size_t>(w) * h, 255);
    counted = values.size();
    dirty = {0, 0, w, h};
    return true;
}

bool ScratchMask::SetCoverage(std::span<const std::uint8_t> alpha, std::string& error,
                              std::uint8_t minAlpha) {
    if (alpha.size() != values.size()) {
        error = "ScratchMask: coverage has " + std::to_string(alpha.size()) + " alpha values, the mask " +
                std::to_string(width) + " x " + std::to_string(height) + " needs " +
                std::to_string(values.size());
        return false;
    }
    // The new table is built aside and moved in only once it has a counted pixel, so counted
    // cannot become zero here and a refusal leaves the present coverage and counts alone.
    std::vector<std::uint8_t> next(alpha.size());
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        next[i] = alpha[i] >= minAlpha ? 1 : 0;
        n += next[i];
    }
    if (n == 0) {
        error = "ScratchMask: coverage has no pixel with alpha >= " + std::to_string(minAlpha) +
                "; every pixel keeps counting";
        return false;
    }
    coverage = std::move(next);
    counted = n;
    // Pixels scratched earlier may have just stopped or started counting, so the running count has
    // to be taken afresh.
    scratched = CountScratched();
    return true;
}

void ScratchMask::ClearCoverage() {
    coverage.clear();
    counted = values.size();
    scratched = CountScratched();
}

void ScratchMask::SetAll(std::uint8_t value) {
    if (Empty())
        return;
    std::fill(values.begin(), values.end(), value);
    // With one value everywhere, the counted pixels are either all scratched or none, so no scan
    // is needed.
    scratched = value < ScratchedBelow ? counted : 0;
    dirty = {0, 0, width, height};
}

void ScratchMask::Fill() {
    SetAll(255);
}
void ScratchMask::Clear() {
    SetAll(0);
}

// Applies the tip row by row, with its centre cell on (cx, cy), and returns the tight bounds of
// the bytes that changed. The count moves by the net number of counted pixels crossing
// ScratchedBelow, which keeps it equal to a full recount.
template <bool WithCoverage, bool Erase>
PixelRect ScratchMask::StampRows(int cx, int cy, const BrushTip& tip) {
    const int hw = tip.HalfWidth(), hh = tip.HalfHeight();
    const int y0 = std::max(0, cy - hh), y1 = std::min(height, cy + hh + 1);
    int minX = width, minY = height, maxX = -1, maxY = -1;
    std::int64_t delta = 0;
    for (int y = y0; y < y1; ++y) {
        // Mask row to tip row: with cy = 2 and hh = 5 the first mask row is 0 and reads tip row 3,
        // the rows above being clipped.
        const int ty = y - cy + hh;
        auto [first, last] = tip.RowSpan(ty);
        // Table columns to mask columns, clipped to the mask.
        const int x0 = std::max(0, cx - hw + first), x1 = std::min(width, cx - hw + last);
        if (x0 >= x1)
            continue;
        // Skips the tip columns clipped on the left: for cx = 2, hw = 5, first = 0, x0 is 0 and
        // the pointer starts at column 3.
        const std::uint8_t* brush = tip.Row(ty) + (x0 - (cx - hw));
        std::uint8_t* row = values.data() + Index(0, y);
        // Null without coverage; the test in the loop short-circuits before reading it.
        const std::uint8_t* cov = WithCoverage ? coverage.data() + Index(0, y) : nullptr;
        int rowMin = width, rowMax = -1;
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t a = brush[x - x0];
            const std::uint8_t old = row[x];
            // Erasing 255 with alpha 128 gives 127, which now counts as scratched (delta +1);
            // restoring that 127 with alpha 200 gives 200 and takes it back (delta -1).
            const std::uint8_t now =
                Erase ? std::min<std::uint8_t>(old, 255 - a) : std::max<std::uint8_t>(old, a);
            if (now == old)
                continue;
            row[x] = now;
            rowMin = std::min(rowMin, x);
            rowMax = x;
            if (!WithCoverage || cov[x])
                delta += static_cast<int>(now < ScratchedBelow) - static_cast<int>(old < ScratchedBelow);
        }
        if (rowMax >= 0) {
            minX = std::min(minX, rowMin);
            maxX = std::max(maxX, rowMax);
            minY = std::min(minY, y);
            maxY = y;
        }
    }
    // Signed arithmetic, because a restoring stamp can make delta negative.
    scratched = static_cast<std::uint64_t>(static_cast<std::int64_t>(scratched) + delta);
    if (maxX < 0)
        return {};
    // The bounds are inclusive, hence the + 1 for the half-open rectangle.
    return PixelRect::FromBounds(minX, minY, maxX + 1, maxY + 1);
}

PixelRect ScratchMask::Stamp(Vector2 centre, const BrushTip& tip, ScratchMode mode) {
    // NaN would slip through the range test below, as its comparisons are all false, and then
    // reach the int conversion.
    if (Empty() || !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return {};
    // Reject in floating point first so a centre far off the surface cannot overflow an int.
    const float hw = static_cast<float>(tip.HalfWidth()) + 1.0f,
                hh = static_cast<float>(tip.HalfHeight()) + 1.0f;
    if (centre.x < -hw || centre.y < -hh || centre.x > width + hw || centre.y > height + hh)
        return {};
    // Floor, not truncation: a centre at -0.5 belongs to pixel -1, while a plain cast would pull
    // it to 0.
    const int cx = static_cast<int>(std::floor(centre.x)), cy = static_cast<int>(std::floor(centre.y));
    const bool erase = mode == ScratchMode::Erase;
    PixelRect changed;
    // Coverage and mode are settled once per stamp, keeping both choices out of the pixel loop.
    if (coverage.empty())
        changed = erase ? StampRows<false, true>(cx, cy, tip) : StampRows<false, false>(cx, cy, tip);
    else
        changed = erase ? StampRows<true, true>(cx, cy, tip) : StampRows<true, false>(cx, cy, tip);
    dirty = PixelRect::Union(dirty, changed);
    return changed;
}

namespace {
// Liang-Barsky clip of a + t (b - a), t in [t0, t1], to the box; false if nothing is left.
bool ClipSegment(Vector2 a, Vector2 b, float minX, float minY, float maxX, float maxY, float& t0, float& t1) {
    t0 = 0.0f;
    t1 = 1.0f;
    const float d[2] = {b.x - a.x, b.y - a.y};
    const float lo[2] = {a.x - minX, a.y - minY};
    const float hi[2] = {maxX - a.x, maxY - a.y};
    for (int axis = 0; axis < 2; ++axis) {
        // The pairs stand for the low and high edge of one axis: negative p means the segment
        // enters across that edge, positive p that it leaves, zero that it runs parallel and is
        // out only if q is negative.
        const float p[2] = {-d[axis], d[axis]};
        const float q[2] = {lo[axis], hi[axis]};
        for (int k = 0; k < 2; ++k) {
            if (p[k] == 0.0f) {
                if (q[k] < 0.0f)
                    return false;
                continue;
            }
            // From x = -10 to 30 with minX = -6, p = -40 and q = -4, so t0 rises to 0.1.
            const float r = q[k] / p[k];
            if (p[k] < 0.0f)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
            if (t0 > t1)
                return false;
        }
    }
    return true;
}
} // namespace

PixelRect ScratchMask::StrokeTo(Vector2 from, Vector2 to, const BrushTip& tip, ScratchMode mode) {
    if (Empty() || !std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) ||
        !std::isfinite(to.y))
        return {};
    const float hw = static_cast<float>(tip.HalfWidth()) + 1.0f,
                hh = static_cast<float>(tip.HalfHeight()) + 1.0f;
    float t0, t1;
    // The box is the mask widened by the same margin Stamp accepts, so stamps whose rim still
    // reaches the mask are kept.
    if (!ClipSegment(from, to, -hw, -hh, width + hw, height + hh, t0, t1))
        return {};
    const Vector2 dir = to - from;
    const Vector2 a = from + dir * t0, b = from + dir * t1;
    // A quarter of the smaller radius keeps the opaque cores of neighbouring stamps overlapping for any
    // hardness worth using; one pixel is the finest step that still changes anything.
    const float spacing = std::max(1.0f, 0.25f * std::min(tip.RadiusX(), tip.RadiusY()));
    const float length = Vector2::Distance(a, b);
    // Rounded up so the gap never exceeds spacing: length 9 at spacing 2 gives 5 steps of 1.8. At
    // least one step avoids dividing by zero and lets a zero-length stroke still stamp its end.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
    PixelRect changed;
    // When the start was clipped away, the point where the segment enters the surface was never stamped.
    const int first = t0 > 0.0f ? 0 : 1;
    for (int k = first; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        changed = PixelRect::Union(changed,
                                   Stamp(Vector2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, tip, mode));
    }
    return changed;
}

float ScratchMask::Fraction() const {
    return counted == 0 ? 0.0f
                        : static_cast<float>(static_cast<double>(scratched) / static_cast<double>(counted));
}

std::uint64_t ScratchMask::CountScratched() const {
    std::uint64_t n = 0;
    if (coverage.empty()) {
        for (std::uint8_t v : values)
            n += v < ScratchedBelow;
    } else {
        // Coverage holds exactly 0 or 1, so the bitwise & adds one per counted scratched pixel.
        for (std::size_t i = 0; i < values.size(); ++i)
            n += (values[i] < ScratchedBelow) & coverage[i];
    }
    return n;
}

float ScratchMask::RecountFraction() const {
    return counted == 0
               ? 0.0f
               : static_cast<float>(static_cast<double>(CountScratched()) / static_cast<double>(counted));
}

PixelRect ScratchMask::TakeDirtyRect() {
    PixelRect r = dirty;
    dirty = {};
    return r;
}

} // namespace Engine::Scratch
