// Installs the SDL image decoders into the engine as soon as the program starts (decoding needs no
// window): sprite files are checked when loaded and give their pixels when first asked (at the
// natural size for scratch surfaces, as a small alpha mask for hit tests) on every backend, and
// run-time sprites can be made from downloaded bytes.
//
// Loading keeps no pixels: drawing rasterises each file at the size it is drawn, so copies at the
// natural size kept for every sprite would be memory that nothing reads, and the rasterising that
// made them would stall the frame a scene is built in.

#include "Engine/Backend/SDL/Media/ImageDecoder.h"
#include "Engine/Backend/SDL/Media/MediaFile.h"
#include "Engine/Backend/SDL/Media/SvgRasterizer.h"
#include "Engine/Content/Assets.h"
#include "Engine/Render/SpriteBytes.h"

#include <cmath>

namespace Engine::Backend {
namespace {

constexpr std::size_t MaxSvgFileBytes = 16u * 1024u * 1024u;

int NaturalSide(float side) {
    return std::max(1, static_cast<int>(std::lround(side)));
}

// The file is read and checked whole, so a damaged sprite is refused where it is named.
bool CheckSpriteFile(Sprite& s, std::string& error) {
    if (s.kind == Sprite::Kind::Svg) {
        std::vector<std::uint8_t> bytes;
        if (!MediaFile::ReadAll(s.path, MaxSvgFileBytes, bytes, error))
            return false;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        SvgSize size;
        if (!SvgRasterizer::CheckDocument(text, error) || !SvgRasterizer::NaturalSize(text, size, error))
            return false;
        s.width = NaturalSide(size.width);
        s.height = NaturalSide(size.height);
        return true;
    }
    PixelImage image;
    if (!ImageDecoder::DecodeFile(s.path, image, error))
        return false;
    s.width = image.width;
    s.height = image.height;
    return true;
}

// The file's pixels at `width` x `height`: an SVG rasterised at that size, a PNG/JPEG decoded and
// sampled to it (nearest texel).
bool DecodeSpritePixels(const Sprite& s, int width, int height, std::vector<std::uint8_t>& rgba,
                        std::string& error) {
    PixelImage image;
    if (s.kind == Sprite::Kind::Svg) {
        SvgRasterizer once(SvgRasterizer::Limits{1, 1});
        auto raster = once.RasterizeFile(s.path, width, height, error);
        if (!raster)
            return false;
        image = *raster;
    } else if (!ImageDecoder::DecodeFile(s.path, image, error)) {
        return false;
    }
    if (image.width == width && image.height == height) {
        rgba = std::move(image.rgba);
        return true;
    }
    // Another size: an SVG whose box is not its declared aspect (the raster is smaller on one side,
    // the rest left transparent), or a file sampled to the size asked.
    const bool sample = s.kind != Sprite::Kind::Svg;
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (int y = 0; y < height; ++y) {
        const int sy = sample ? y * image.height / height : y;
        if (sy >= image.height)
            break;
        for (int x = 0; x < width; ++x) {
            const int sx = sample ? x * image.width / width : x;
            if (sx >= image.width)
                break;
            std::copy_n(image.rgba.data() +
                            (static_cast<std::size_t>(sy) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(sx)) *
                                4,
                        4,
                        rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x)) *
                                          4);
        }
    }
    return true;
}

bool DecodeBytes(std::span<const std::uint8_t> bytes, const std::string& source, int& width, int& height,
                 std::vector<std::uint8_t>& rgba, std::string& error) {
    PixelImage image;
    if (!ImageDecoder::Decode(bytes, image, error, source))
        return false;
    width = image.width;
    height = image.height;
    rgba = std::move(image.rgba);
    return true;
}

[[maybe_unused]] const bool installed = [] {
    Assets::SetSpriteDecoder(CheckSpriteFile);
    Sprite::SetPixelDecoder(DecodeSpritePixels);
    SpriteBytes::SetDecoder(DecodeBytes);
    return true;
}();

} // namespace
} // namespace Engine::Backend
