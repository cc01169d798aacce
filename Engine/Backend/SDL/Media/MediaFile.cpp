/*
 * Opens the file at its end to learn its size and checks that against the caller's limit before
 * allocating, so an oversized file never costs a buffer.
 */
#include "Engine/Backend/SDL/Media/MediaFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace Engine::Backend::MediaFile {

bool ReadAll(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
             std::string& error) {
    out.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        error = "cannot read the size of " + path;
        return false;
    }
    if (static_cast<std::uint64_t>(size) > maxBytes) {
        error = path + " is " + std::to_string(size) + " bytes, more than the limit of " +
                std::to_string(maxBytes);
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    // The stream was opened at its end, so it must be rewound before reading.
    in.seekg(0);
    // An empty file succeeds with no bytes; a short read fails and its partial bytes are dropped.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        error = "cannot read " + path;
        out.clear();
        return false;
    }
    return true;
}

} // namespace Engine::Backend::MediaFile
