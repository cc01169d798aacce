#include "Engine/Render/Sprite.h"

#include "Engine/Core/Log.h"

#include <algorithm>
#include <atomic>

namespace Engine {
namespace {
Sprite::PixelDecoder& TheDecoder() {
    static Sprite::PixelDecoder decoder;
    return decoder;
}
std::atomic<std::size_t> decodes{0};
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
    if (!TheDecoder())
        return decoded;
    auto rgba = std::make_shared<std::vector<std::uint8_t>>();
    std::string error;
    ++decodes;
    if (!TheDecoder()(*this, *rgba, error)) {
        Log::Error("Sprite " + path + " cannot be decoded: " + error);
        return decoded;
    }
    if (rgba->size() !=
        static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 4) {
        Log::Error("Sprite " + path + " decoded to " + std::to_string(rgba->size()) + " bytes, not " +
                   std::to_string(width) + "x" + std::to_string(height) + " RGBA pixels");
        return decoded;
    }
    decoded = std::move(rgba);
    return decoded;
}

float Sprite::AlphaAt(float u, float v) const {
    const PixelBuffer& rgba = Pixels();
    if (!rgba || width <= 0 || height <= 0 ||
        rgba->size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return 1;
    int x = std::clamp(static_cast<int>(u * static_cast<float>(width)), 0, width - 1);
    int y = std::clamp(static_cast<int>((1 - v) * static_cast<float>(height)), 0, height - 1);
    return static_cast<float>((*rgba)[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x)) *
                                          4 +
                                      3]) /
           255.0f;
}

} // namespace Engine
