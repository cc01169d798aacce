/*
 * Builds run-time sprites from encoded image bytes through a decoder that SetDecoder() must have
 * installed first. FromImage() returns either a complete sprite that owns its decoded pixels, or
 * null with the reason left in the error string.
 */
#include "Engine/Render/SpriteBytes.h"

namespace Engine::SpriteBytes {
namespace {
Decoder& TheDecoder() {
    static Decoder decoder;
    return decoder;
}
} // namespace

void SetDecoder(Decoder decoder) {
    TheDecoder() = std::move(decoder);
}

std::shared_ptr<Sprite> FromImage(std::span<const std::uint8_t> bytes, const std::string& name,
                                  std::string& error, float pixelsPerUnit, Vector2 pivot) {
    if (!TheDecoder()) {
        error = "cannot make a sprite from " + name + ": no image decoder is installed";
        return nullptr;
    }
    int width = 0, height = 0;
    auto pixels = std::make_shared<std::vector<std::uint8_t>>();
    if (!TheDecoder()(bytes, name, width, height, *pixels, error))
        return nullptr;
    // Created only after decoding succeeds, so a half-filled sprite is never handed out.
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->kind = Sprite::Kind::Raster;
    s->width = width;
    s->height = height;
    // A zero or negative value would break the division in SizeInUnits().
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 108;
    s->pivot = pivot;
    s->pixels = std::move(pixels);
    return s;
}

} // namespace Engine::SpriteBytes
