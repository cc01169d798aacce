#pragma once
// Bounded whole-file reads shared by the media decoders (internal to the SDL backend).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Backend::MediaFile {

// Reads the whole file when it is at most maxBytes long; otherwise, or when it cannot be read,
// returns false with the path and the reason in `error`.
bool ReadAll(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
             std::string& error);

} // namespace Engine::Backend::MediaFile
