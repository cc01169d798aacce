/*
 * Decodes a file sprite's pixels on demand through one decoder shared by the whole program, and
 * answers alpha lookups from whatever pixels are at hand. Pixels() decodes at the natural size and
 * keeps the buffer; AlphaAt() uses the run-time or decoded pixels if there are some, and otherwise
 * builds a small alpha mask. Both mark the attempt before decoding, so a failure is not retried.
 * The decoder has to be installed before the first request, because a request without one uses up
 * the attempt too.
 */
#include "Engine/Render/Sprite.h"

#include "Engine/Core/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Engine {
namespace {
Sprite::PixelDecoder& TheDecoder() {
    static Sprite::PixelDecoder decoder;
    return decoder;
}
std::atomic<std::size_t> decodes{0};

// Widens each side before multiplying, so a large image does not overflow int; a negative side
// counts as zero.
std::size_t Bytes(int width, int height) {
    return static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 4;
}

// The file's pixels at `width` x `height`, or null (logged with the file) when they cannot be made.
std::shared_ptr<std::vector<std::uint8_t>> Decode(const Sprite& s, int width, int height) {
    if (!TheDecoder() || width <= 0 || height <= 0)
        return nullptr;
    auto rgba = std::make_shared<std::vector<std::uint8_t>>();
    std::string error;
    // Counts attempts rather than successes, and alpha mask decodes as well as full ones.
    ++decodes;
    if (!TheDecoder()(s, width, height, *rgba, error)) {
        Log::Error("Sprite " + s.path + " cannot be decoded: " + error);
        return nullptr;
    }
    if (rgba->size() != Bytes(width, height)) {
        Log::Error("Sprite " + s.path + " decoded to " + std::to_string(rgba->size()) + " bytes, not " +
                   std::to_string(width) + "x" + std::to_string(height) + " RGBA pixels");
        return nullptr;
    }
    return rgba;
}
} // namespace

void Sprite::SetPixelDecoder(PixelDecoder decoder) {
    TheDecoder() = std::move(decoder);
}

std::size_t Sprite::PixelDecodes() {
    return decodes.load();
}

const Sprite::PixelBuffer& Sprite::Pixels() const {
    if (pixels || path.empty() || decodeTried)
        return pixels ? pixels : decoded;
    decodeTried = true;
    decoded = Decode(*this, width, height);
    return decoded;
}

float Sprite::AlphaAt(float u, float v) const {
    if (width <= 0 || height <= 0)
        return 1;
    const std::vector<std::uint8_t>* bytes = nullptr;
    int w = width, h = height, stride = 4, offset = 3;
    if (pixels || decoded) {
        bytes = pixels ? pixels.get() : decoded.get();
    } else if (!path.empty()) {
        if (!maskTried) {
            maskTried = true;
            // The longer side is brought down to MaskSide and never scaled up: 1024x512 gives a
            // scale of 0.25 and a 256x128 mask. A very thin image keeps at least one texel a side.
            const float scale =
                std::min(1.0f, static_cast<float>(MaskSide) / static_cast<float>(std::max(width, height)));
            maskWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
            maskHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
            if (auto rgba = Decode(*this, maskWidth, maskHeight)) {
                auto mask = std::make_shared<std::vector<std::uint8_t>>(rgba->size() / 4);
                for (std::size_t i = 0; i < mask->size(); ++i)
                    (*mask)[i] = (*rgba)[i * 4 + 3];
                alphaMask = std::move(mask);
            }
        }
        bytes = alphaMask.get();
        w = maskWidth, h = maskHeight, stride = 1, offset = 0;
    }
    // Also covers a mask that failed to decode: with no usable bytes the sprite counts as opaque.
    if (!bytes || bytes->size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                                      static_cast<std::size_t>(stride))
        return 1;
    // u = 1 lands on w, one past the last column, so it is clamped to w - 1.
    int x = std::clamp(static_cast<int>(u * static_cast<float>(w)), 0, w - 1);
    // v runs up while rows run down from the top, hence 1 - v.
    int y = std::clamp(static_cast<int>((1 - v) * static_cast<float>(h)), 0, h - 1);
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) *
            static_cast<std::size_t>(stride) +
        static_cast<std::size_t>(offset);
    return static_cast<float>((*bytes)[at]) / 255.0f;
}

} // namespace Engine
