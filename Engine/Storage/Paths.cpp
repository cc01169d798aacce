/*
 * Works out where persistent data and content live, and joins path parts. Both folders come from
 * an override when one is set and from a default otherwise, held in one state behind a mutex.
 * PersistentDataPath does more than look up: it also creates the folder and clears old temporary
 * files when the path is new to it. The mutex is not recursive, so nothing called while it is held
 * may come back into a function that locks it.
 */
#include "Engine/Storage/Paths.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <set>
#include <unistd.h>

#ifndef BORRIK_SOURCE_DIR
#define BORRIK_SOURCE_DIR "."
#endif

namespace Engine {
namespace {

struct PathState {
    std::mutex mutex;
    std::string dataOverride;
    std::string contentOverride;
    std::string ensured;         // the data folder last returned, so later calls skip the checks
    std::set<std::string> swept; // data folders already cleared of leftover temporary files
};

PathState& State() {
    static PathState state;
    return state;
}

std::string HomeFolder() {
    // A HOME that is set but empty counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

} // namespace

std::string Paths::DefaultPersistentDataPath() {
    // A relative XDG_DATA_HOME is ignored, since its meaning would change with the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return Join(xdg, "borrik");
    return Join(Join(HomeFolder(), ".local/share"), "borrik");
}

std::string Paths::PersistentDataPath() {
    PathState& s = State();
    // Held through the sweep: no caller may get the path, and start writing a temporary file there,
    // before the leftovers of an earlier run are gone.
    std::lock_guard lock(s.mutex);
    std::string path = s.dataOverride.empty() ? DefaultPersistentDataPath() : s.dataOverride;
    if (path == s.ensured)
        return path;
    // Stored before the folder is made, so a failure is logged once and not on each later call
    // with the same path.
    s.ensured = path;
    if (FileResult made = Files::CreateDirectories(path, 0700); !made) {
        Log::Error("Persistent data folder unavailable: " + made.error);
        return path;
    }
    // Going from folder A to B and back to A creates A again if needed but does not sweep it
    // twice, as a write may be under way there by then.
    if (!s.swept.insert(path).second)
        return path;
    Files::Sweep sweep = Files::RemoveLeftoverTemporaries(path);
    if (!sweep.removed.empty())
        Log::Info("Persistent data folder: removed " + std::to_string(sweep.removed.size()) +
                  " temporary file(s) left by an interrupted write in " + path);
    for (const std::string& error : sweep.errors)
        Log::Warning("Persistent data folder: " + error);
    return path;
}

void Paths::SetPersistentDataPath(const std::string& dir) {
    std::lock_guard lock(State().mutex);
    State().dataOverride = dir;
}

std::string Paths::ContentPath() {
    std::lock_guard lock(State().mutex);
    return State().contentOverride.empty() ? Join(BORRIK_SOURCE_DIR, "Content") : State().contentOverride;
}

void Paths::SetContentPath(const std::string& dir) {
    std::lock_guard lock(State().mutex);
    State().contentOverride = dir;
}

std::string Paths::Join(std::string_view a, std::string_view b) {
    // Stops at one character so that the root survives: "/" and "/a" give "/a", while "x//" and
    // "a" give "x/a".
    while (a.size() > 1 && a.back() == '/')
        a.remove_suffix(1);
    while (!b.empty() && b.front() == '/')
        b.remove_prefix(1);
    if (a.empty())
        return std::string(b);
    if (b.empty())
        return std::string(a);
    std::string out(a);
    if (out.back() != '/')
        out += '/';
    out += b;
    return out;
}

} // namespace Engine
