// Installs the SDL image decoders into the engine as soon as the program starts (decoding needs no
// window): sprite files get their pixels, so alpha hit tests work on every backend, and run-time
// sprites can be made from downloaded bytes.

#include "Engine/Backend/SDL/Media/ImageDecoder.h"
#include "Engine/Backend/SDL/Media/SvgRasterizer.h"
#include "Engine/Content/Assets.h"
#include "Engine/Render/SpriteBytes.h"

#include <cmath>

namespace Engine::Backend {
namespace {

bool DecodeSpriteFile(Sprite& s, std::string& error) {
    PixelImage image;
    if (s.kind == Sprite::Kind::Svg) {
        SvgSize size;
        if (!SvgRasterizer::NaturalSizeOfFile(s.path, size, error))
            return false;
        int w = std::max(1, static_cast<int>(std::lround(size.width)));
        int h = std::max(1, static_cast<int>(std::lround(size.height)));
        // Pixels at the natural size serve alpha hit tests; drawing rasterises at the drawn size.
        SvgRasterizer once(SvgRasterizer::Limits{1, 1});
        auto raster = once.RasterizeFile(s.path, w, h, error);
        if (!raster)
            return false;
        s.width = w;
        s.height = h;
        if (raster->width == w && raster->height == h)
            s.pixels = std::make_shared<const std::vector<std::uint8_t>>(raster->rgba);
        return true;
    }
    if (!ImageDecoder::DecodeFile(s.path, image, error))
        return false;
    s.width = image.width;
    s.height = image.height;
    s.pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(image.rgba));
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
    Assets::SetSpriteDecoder(DecodeSpriteFile);
    SpriteBytes::SetDecoder(DecodeBytes);
    return true;
}();

} // namespace
} // namespace Engine::Backend
