#pragma once
// One decoded video picture as the renderer uploads it.

#include <cstdint>
#include <vector>

namespace Engine::Backend {

struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4, rows top to bottom
    double time = 0;                // seconds from the clip's start
    std::uint64_t serial = 0;       // changes whenever a new picture is shown: upload only then
};

} // namespace Engine::Backend
