/*
 * Builds round or elliptical tables of brush alpha and hands them out from a cache keyed by size.
 * Radii and hardness are first forced into range, so the table code can rely on finite, positive
 * sizes. ScratchBrush::Tip rounds the size, looks it up and builds a BrushTip when there is none.
 * A cached tip depends on the hardness too, so changing that empties the cache.
 */
#include "Engine/Scratch/ScratchBrush.h"

#include <algorithm>
#include <cmath>

namespace Engine::Scratch {

namespace {
float SaneRadius(float r) {
    // Clamping would let NaN through, and it would then reach the integer conversions for table
    // size and cache key.
    if (!std::isfinite(r))
        return BrushTip::MinRadius;
    return std::clamp(r, BrushTip::MinRadius, BrushTip::MaxRadius);
}
float SaneHardness(float h) {
    return std::isfinite(h) ? std::clamp(h, 0.0f, 1.0f) : ScratchBrush::DefaultHardness;
}
} // namespace

// For radius 3 and hardness 0.5 the table is 7 wide. In the middle row, offset 1 is fully opaque,
// offset 2 gives d = 0.667, t = 0.333 and alpha 189, and offset 3 lies on the rim with 0. That
// row's span is [1, 6).
BrushTip::BrushTip(float rx, float ry, float hard)
    : radiusX(SaneRadius(rx)), radiusY(SaneRadius(ry)), hardness(SaneHardness(hard)),
      halfWidth(static_cast<int>(std::ceil(radiusX))), halfHeight(static_cast<int>(std::ceil(radiusY))) {
    const int w = TableWidth(), h = TableHeight();
    alpha.assign(static_cast<std::size_t>(w) * h, 0);
    spans.assign(h, {0, 0});
    for (int ty = 0; ty < h; ++ty) {
        const float ny = static_cast<float>(ty - halfHeight) / radiusY;
        int first = w, last = 0;
        for (int tx = 0; tx < w; ++tx) {
            const float nx = static_cast<float>(tx - halfWidth) / radiusX;
            // Distance between pixel centres, in units of the radius.
            const float d = std::sqrt(nx * nx + ny * ny);
            float a;
            // The rim test comes first so a fully hard brush still ends exactly at its radius.
            if (d >= 1.0f)
                a = 0.0f;
            else if (d <= hardness)
                a = 1.0f;
            else {
                // Here hardness < d < 1, so the divisor is above zero.
                const float t = (d - hardness) / (1.0f - hardness);
                a = 1.0f - t * t * (3.0f - 2.0f * t);
            }
            const auto v = static_cast<std::uint8_t>(std::lround(a * 255.0f));
            alpha[static_cast<std::size_t>(ty) * w + tx] = v;
            if (v != 0) {
                first = std::min(first, tx);
                last = tx + 1;
            }
        }
        spans[ty] = first < last ? std::pair{first, last} : std::pair{0, 0};
    }
}

std::uint8_t BrushTip::Alpha(int dx, int dy) const {
    if (dx < -halfWidth || dx > halfWidth || dy < -halfHeight || dy > halfHeight)
        return 0;
    return alpha[static_cast<std::size_t>(dy + halfHeight) * TableWidth() + (dx + halfWidth)];
}

ScratchBrush::ScratchBrush(float hard) : hardness(SaneHardness(hard)) {}

void ScratchBrush::SetHardness(float value) {
    value = SaneHardness(value);
    if (value != hardness) {
        hardness = value;
        cache.clear();
    }
}

std::shared_ptr<const BrushTip> ScratchBrush::Tip(float radiusX, float radiusY) {
    // Keys count quarter pixels: 2.1 becomes 8 and builds a radius of 2.0, while 2.13 becomes 9
    // and builds 2.25.
    const int qx = static_cast<int>(std::lround(SaneRadius(radiusX) * 4.0f));
    const int qy = static_cast<int>(std::lround(SaneRadius(radiusY) * 4.0f));
    const auto key = std::pair{qx, qy};
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    if (cache.size() >= MaxCachedTips)
        cache.clear(); // tips already handed out stay alive through their shared pointers
    auto tip = std::make_shared<const BrushTip>(qx / 4.0f, qy / 4.0f, hardness);
    cache.emplace(key, tip);
    return tip;
}

} // namespace Engine::Scratch
