/*
 * Checks that a surface can be mapped to mask pixels and gives the reason for the first failed
 * test.
 */
#include "Engine/Scratch/ScratchSurface.h"

#include "Engine/Scratch/ScratchMask.h"

#include <cmath>

namespace Engine::Scratch {

bool ScratchSurface::Validate(std::string& error) const {
    // WorldToMask divides by both sides, so they must be finite and above zero.
    if (!std::isfinite(worldRect.x) || !std::isfinite(worldRect.y) || !std::isfinite(worldRect.width) ||
        !std::isfinite(worldRect.height) || !(worldRect.width > 0.0f) || !(worldRect.height > 0.0f)) {
        error = "ScratchSurface: world rectangle (" + std::to_string(worldRect.x) + ", " +
                std::to_string(worldRect.y) + ", " + std::to_string(worldRect.width) + " x " +
                std::to_string(worldRect.height) + ") has no area";
        return false;
    }
    // Same limits as ScratchMask::Resize, so a size accepted here is accepted there.
    if (width <= 0 || height <= 0 || width > ScratchMask::MaxSide || height > ScratchMask::MaxSide) {
        error = "ScratchSurface: mask size " + std::to_string(width) + " x " + std::to_string(height) +
                " is outside 1.." + std::to_string(ScratchMask::MaxSide) + " per side";
        return false;
    }
    return true;
}

} // namespace Engine::Scratch
