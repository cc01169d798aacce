#pragma once
// Sprites made at run time from PNG or JPEG bytes (a downloaded banner, a cached icon). The drawing
// backend installs the decoder; bytes that do not decode give an error and no sprite.

#include "Engine/Render/Sprite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace Engine::SpriteBytes {

using Decoder = std::function<bool(std::span<const std::uint8_t> bytes, const std::string& source, int& width,
                                   int& height, std::vector<std::uint8_t>& rgba, std::string& error)>;
void SetDecoder(Decoder decoder);

// `name` describes the sprite in messages (a URL without its query, a file name).
std::shared_ptr<Sprite> FromImage(std::span<const std::uint8_t> bytes, const std::string& name,
                                  std::string& error, float pixelsPerUnit = 108,
                                  Vector2 pivot = {0.5f, 0.5f});

} // namespace Engine::SpriteBytes
