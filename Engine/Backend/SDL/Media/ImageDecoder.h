#pragma once
// Turns PNG or JPEG bytes (a downloaded banner, a cached icon, a sprite file) into RGBA8 pixels.
// Anything else, or an image larger than MaxImageSide, is refused with a message; it never crashes.

#include "Engine/Backend/SDL/Media/PixelImage.h"

#include <cstdint>
#include <span>
#include <string>

namespace Engine::Backend {

enum class ImageFormat { Unknown, Png, Jpeg };

class ImageDecoder {
public:
    // Recognises the format by its signature only.
    static ImageFormat DetectFormat(std::span<const std::uint8_t> bytes);

    // On failure returns false, leaves `out` empty and says why in `error` (`source` names the bytes
    // in the message: a file path or a URL without its query).
    static bool Decode(std::span<const std::uint8_t> bytes, PixelImage& out, std::string& error,
                       const std::string& source = "image bytes");
    static bool DecodeFile(const std::string& path, PixelImage& out, std::string& error);
};

} // namespace Engine::Backend
