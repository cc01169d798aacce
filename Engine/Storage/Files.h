#pragma once
// Whole-file access for the persistent data folder. Writes go to a temporary file beside the target
// and are renamed over it, so a crash leaves either the old file or the new one, never half of each.
// Reads have a size limit so a damaged or hostile file cannot exhaust memory, and only regular files
// are read or appended to: a FIFO or device in a file's place would block the caller in open() or
// read() for ever, so files are opened without blocking and checked before any byte moves.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
    // Temporary file in the same folder (path + TemporaryMarker + six random characters), fdatasync,
    // rename over the target. After a crash the path holds the old file or the new one, whole; the
    // newest write may be the one lost. The folder must exist. The file ends up readable by
    // its owner only. A process killed mid-way leaves the temporary file behind; see
    // RemoveLeftoverTemporaries.
    static FileResult WriteAtomically(const std::string& path, std::string_view bytes);
    static constexpr std::string_view TemporaryMarker = ".tmp-";
    // Whole file, or an error when it is missing, not a regular file (a FIFO, device or folder is
    // refused without waiting on it), unreadable or over maxBytes.
    static FileReadResult ReadBounded(const std::string& path, std::size_t maxBytes);
    // Appends in one write call (O_APPEND), creating the file owner-only; sync = fsync afterwards.
    // For append-only records where rewriting the whole file on every line would be wasteful. Only
    // a regular file is appended to; anything else in its place is an error, not a wait.
    static FileResult Append(const std::string& path, std::string_view bytes, bool sync);
    static bool Exists(const std::string& path);
    // Creates the folder and any missing parents with the given mode; an existing folder is fine.
    static FileResult CreateDirectories(const std::string& path, unsigned mode = 0700);
    // Renames path to path + "." + UTC time ("settings.json.20261223-141502", with "-2", "-3"...
    // added if that name is taken) and returns the new name. Keeps an unreadable file for inspection
    // instead of overwriting it.
    static FileMoveResult MoveAside(const std::string& path);

    // Whether a file name is one WriteAtomically gives its temporary files ("Duzu.qfx.tmp-a1B2c3").
    static bool IsTemporaryName(std::string_view name);
    // Deletes the regular files named like WriteAtomically's temporaries in the folder and in its
    // direct subfolders (symbolic links are not followed). Only safe while nothing is writing there,
    // that is when the folder is first used. Returns the paths removed; a file that cannot be
    // removed is reported in `errors`.
    struct Sweep {
        std::vector<std::string> removed;
        std::vector<std::string> errors;
    };
    static Sweep RemoveLeftoverTemporaries(const std::string& folder);
};

} // namespace Engine
