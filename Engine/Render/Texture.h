#pragma once
// Pixels made at run time (a video frame, a downloaded image) that a raw image shows. Whoever writes
// the pixels bumps the serial; the drawing backend uploads only when the serial changed.

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

struct Texture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4, row 0 at the top
    std::uint64_t serial = 0;
    // What the last serial bump changed: pixels outside this rectangle are as they were one serial
    // before, so a backend holding that serial may upload just the rectangle. Width or height 0: the
    // whole texture may have changed.
    int dirtyX = 0, dirtyY = 0, dirtyWidth = 0, dirtyHeight = 0;
    std::shared_ptr<void> backendData; // owned by the drawing backend
};

} // namespace Engine
