#pragma once
// Where a scratch surface sits in the world: the image's axis-aligned world rectangle and its mask
// size in pixels. Turns world points into mask pixels (x right, y down from the image's top row).

#include "Engine/Core/Math.h"

#include <string>

namespace Engine::Scratch {

struct ScratchSurface {
    Rect worldRect; // x, y: the image's lower-left corner in world units
    int width = 0, height = 0;

    // False, with the reason, for a surface that cannot be mapped (no area, bad mask size).
    bool Validate(std::string& error) const;

    Vector2 WorldToMask(Vector2 world) const {
        return {(world.x - worldRect.x) / worldRect.width * static_cast<float>(width),
                (worldRect.y + worldRect.height - world.y) / worldRect.height * static_cast<float>(height)};
    }
    // Mask pixels per world unit along x and y (they differ when the image is stretched).
    Vector2 PixelsPerWorldUnit() const {
        return {static_cast<float>(width) / worldRect.width, static_cast<float>(height) / worldRect.height};
    }
};

} // namespace Engine::Scratch
