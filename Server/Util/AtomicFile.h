#pragma once
// Files of the server's data folder are written whole to a temporary file beside the target and
// renamed over it, so a crash leaves the old file or the new one, never half of either.

#include <string>
#include <string_view>

namespace AdsServer {

// Writes with the given mode (0600 for private keys). False with `error` naming the path.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode, std::string& error);
// Whole file, at most maxBytes; false with `error` naming the path.
bool ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error);

} // namespace AdsServer
