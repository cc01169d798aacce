// Installs the SDL image decoders into the engine as soon as the program starts (decoding needs no
// window): sprite files are checked when loaded and give their pixels at the natural size when first
// asked (alpha hit tests, scratch surfaces) on every backend, and run-time sprites can be made from
// downloaded bytes.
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

bool DecodeSpritePixels(const Sprite& s, std::vector<std::uint8_t>& rgba, std::string& error) {
    if (s.kind == Sprite::Kind::Svg) {
        SvgRasterizer once(SvgRasterizer::Limits{1, 1});
        auto raster = once.RasterizeFile(s.path, s.width, s.height, error);
        if (!raster)
            return false;
        if (raster->width != s.width || raster->height != s.height) {
            // A document whose box is not its declared aspect: the raster is smaller on one side.
            rgba.assign(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 4, 0);
            for (int y = 0; y < std::min(raster->height, s.height); ++y)
                std::copy_n(raster->rgba.data() + static_cast<std::size_t>(y) * raster->width * 4,
                            static_cast<std::size_t>(std::min(raster->width, s.width)) * 4,
                            rgba.data() + static_cast<std::size_t>(y) * s.width * 4);
            return true;
        }
        rgba = raster->rgba;
        return true;
    }
    PixelImage image;
    if (!ImageDecoder::DecodeFile(s.path, image, error))
        return false;
    if (image.width != s.width || image.height != s.height) {
        error = "the file changed size since it was loaded";
        return false;
    }
    rgba = std::move(image.rgba);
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
