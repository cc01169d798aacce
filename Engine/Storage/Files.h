#pragma once
// Whole-file access for the persistent data folder. Writes go to a temporary file beside the target
// and are renamed over it, so a crash leaves either the old file or the new one, never half of each.
// Reads have a size limit so a damaged or hostile file cannot exhaust memory.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

struct FileResult {
    bool ok = false;
    std::string error; // names the path and what failed; empty when ok

    explicit operator bool() const { return ok; }
};

struct FileReadResult {
    bool ok = false;
    std::string bytes;
    std::string error;

    explicit operator bool() const { return ok; }
};

struct FileMoveResult {
    bool ok = false;
    std::string newPath;
    std::string error;

    explicit operator bool() const { return ok; }
};

class Files {
public:
    // Temporary file in the same folder, fsync, rename over the target, fsync the folder. The folder
    // must exist. The file ends up readable by its owner only.
    static FileResult WriteAtomically(const std::string& path, std::string_view bytes);
    // Whole file, or an error when it is missing, not a regular file, unreadable or over maxBytes.
    static FileReadResult ReadBounded(const std::string& path, std::size_t maxBytes);
    // Appends in one write call (O_APPEND), creating the file owner-only; sync = fsync afterwards.
    // For append-only records where rewriting the whole file on every line would be wasteful.
    static FileResult Append(const std::string& path, std::string_view bytes, bool sync);
    static bool Exists(const std::string& path);
    // Creates the folder and any missing parents with the given mode; an existing folder is fine.
    static FileResult CreateDirectories(const std::string& path, unsigned mode = 0700);
    // Renames path to path + "." + UTC time ("settings.json.20261223-141502", with "-2", "-3"...
    // added if that name is taken) and returns the new name. Keeps an unreadable file for inspection
    // instead of overwriting it.
    static FileMoveResult MoveAside(const std::string& path);
};

} // namespace Engine
