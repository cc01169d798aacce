#pragma once
// Decoded pixels handed from the media decoders to the renderer: RGBA8, rows top to bottom, no padding,
// straight (not premultiplied) alpha.

#include <cstdint>
#include <vector>

namespace Engine::Backend {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes

    bool Empty() const { return width <= 0 || height <= 0; }
    std::size_t ByteSize() const { return rgba.size(); }
};

// Largest width or height any decoder here accepts: a bigger request is a bug or hostile input, and
// one such image would already cost a quarter of a gigabyte.
constexpr int MaxImageSide = 8192;

} // namespace Engine::Backend
