/*
 * Bytes are recognised by signature, their declared size is checked, and only then does SDL_image
 * decode them into a surface that SurfaceToPixels copies out. When the header walk finds no size,
 * decoding still goes ahead and SurfaceToPixels applies the same side limit to the finished
 * surface. DecodeFile puts a bounded read in front and names the path in messages. No state is
 * kept between calls.
 */
#include "Engine/Backend/SDL/Media/ImageDecoder.h"

#include "Engine/Backend/SDL/Media/MediaFile.h"
#include "Engine/Backend/SDL/Media/SdlSurface.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <climits>
#include <cstring>
#include <optional>

namespace Engine::Backend {

namespace {

// Image files above this are refused before reading: no sprite or ad image comes near it.
constexpr std::size_t MaxImageFileBytes = 64u * 1024u * 1024u;

// As the header declares it: PNG sides are 32-bit unsigned, so they are kept that way for messages.
struct Size {
    std::uint32_t width;
    std::uint32_t height;
};

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before its shift, because a promoted int would overflow for
    // a top byte of 0x80 or more. Bytes 00 00 02 80 give 640.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The size a PNG declares in its header, read before decoding so a small file cannot ask for a
// huge allocation.
std::optional<Size> PngDeclaredSize(std::span<const std::uint8_t> bytes) {
    // After the 8 signature bytes come a 4-byte chunk length, the type at 12, the width at 16 and
    // the height at 20, so 24 bytes cover all that is read.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    return Size{ReadBigEndian32(bytes.data() + 16), ReadBigEndian32(bytes.data() + 20)};
}

// The size in a JPEG's start-of-frame segment, found by walking the segments before the image data.
std::optional<Size> JpegDeclaredSize(std::span<const std::uint8_t> bytes) {
    // Skips the two-byte start-of-image marker, which DetectFormat has already matched.
    std::size_t pos = 2;
    while (pos + 4 <= bytes.size()) {
        if (bytes[pos] != 0xFF) {
            return std::nullopt;
        }
        const std::uint8_t marker = bytes[pos + 1];
        if (marker == 0xFF) {
            // Moves one byte only, since the next 0xFF may be the one that begins the marker: FF
            // FF C0 is read as FF C0.
            ++pos; // fill byte
            continue;
        }
        // These markers stand alone with no length field, so reading one would misplace the rest
        // of the walk.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2;
            continue;
        }
        const std::size_t length = (std::size_t(bytes[pos + 2]) << 8) | bytes[pos + 3];
        // C4, C8 and CC lie inside the start-of-frame range but do not carry a frame size.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (pos + 9 > bytes.size()) {
                return std::nullopt;
            }
            // Height comes before width, after the precision byte at pos + 4: 01 E0 02 80 means
            // 640x480.
            const std::uint32_t h = (std::uint32_t(bytes[pos + 5]) << 8) | bytes[pos + 6];
            const std::uint32_t w = (std::uint32_t(bytes[pos + 7]) << 8) | bytes[pos + 8];
            return Size{w, h};
        }
        // Compressed data follows DA, so there are no more segments to walk. A length counts its
        // own two bytes, which makes anything below 2 malformed.
        if (marker == 0xDA || length < 2) {
            return std::nullopt;
        }
        pos += 2 + length;
    }
    return std::nullopt;
}

} // namespace

ImageFormat ImageDecoder::DetectFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof(png) && std::memcmp(bytes.data(), png, sizeof(png)) == 0) {
        return ImageFormat::Png;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return ImageFormat::Jpeg;
    }
    return ImageFormat::Unknown;
}

bool ImageDecoder::Decode(std::span<const std::uint8_t> bytes, PixelImage& out, std::string& error,
                          const std::string& source) {
    // Cleared before any check, so every early return leaves the image empty.
    out = {};
    const ImageFormat format = DetectFormat(bytes);
    if (format == ImageFormat::Unknown) {
        error = source + ": not a PNG or JPEG image (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    const std::optional<Size> declared =
        format == ImageFormat::Png ? PngDeclaredSize(bytes) : JpegDeclaredSize(bytes);
    const auto maxSide = static_cast<std::uint32_t>(MaxImageSide);
    if (declared && (declared->width > maxSide || declared->height > maxSide)) {
        error = source + ": image of " + std::to_string(declared->width) + "x" +
                std::to_string(declared->height) + " px is larger than " + std::to_string(MaxImageSide) +
                " px";
        return false;
    }
    if (declared && (declared->width == 0 || declared->height == 0)) {
        error = source + ": image declares an empty size";
        return false;
    }

    // SDL takes the length as an int; a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = source + ": image bytes too large";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        error = source + ": " + SDL_GetError();
        return false;
    }
    // The 1 makes SDL_image close `rw` whether or not decoding succeeds, so no path here closes
    // it.
    SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, format == ImageFormat::Png ? "PNG" : "JPG");
    if (surface == nullptr) {
        error = source + ": cannot decode " + (format == ImageFormat::Png ? "PNG" : "JPEG") + ": " +
                IMG_GetError();
        return false;
    }
    std::string why;
    const bool ok = SurfaceToPixels(surface, out, why);
    // Freed before `ok` is examined, so a failed conversion does not leak the surface.
    SDL_FreeSurface(surface);
    if (!ok) {
        error = source + ": " + why;
    }
    return ok;
}

bool ImageDecoder::DecodeFile(const std::string& path, PixelImage& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!MediaFile::ReadAll(path, MaxImageFileBytes, bytes, error)) {
        out = {};
        return false;
    }
    return Decode(bytes, out, error, path);
}

} // namespace Engine::Backend
