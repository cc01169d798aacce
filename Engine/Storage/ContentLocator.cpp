/*
 * Decides which content folder the program uses, in two steps. ForThisProgram gathers the
 * candidates from the process and the build settings without checking them. Find then tests them
 * against the disk in order of priority, and collects the places that failed so that the final
 * error can list them. Because Find takes its candidates from the ContentSearch alone, a caller
 * can fill one by hand and get the same decision.
 */
#include "Engine/Storage/ContentLocator.h"

#include "Engine/Storage/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#ifndef BORRIK_SOURCE_DIR
#define BORRIK_SOURCE_DIR ""
#endif
#ifndef BORRIK_BUILD_PROGRAM_DIR
#define BORRIK_BUILD_PROGRAM_DIR ""
#endif

namespace Engine {
namespace {

namespace fs = std::filesystem;

bool IsFolder(const std::string& path) {
    // The overload taking an error code does not throw on a filesystem error such as a denied
    // lookup; it returns false, so the place counts as no folder.
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// Both paths resolved through links, so a build folder reached by another name still matches.
bool SameFolder(const std::string& a, const std::string& b) {
    // If either path cannot be resolved, the two count as different.
    std::error_code ec1, ec2;
    fs::path ca = fs::weakly_canonical(a, ec1), cb = fs::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

std::string ProgramFolder(const std::string& executable) {
    return fs::path(executable).parent_path().string();
}

} // namespace

ContentSearch ContentLocator::ForThisProgram(const std::string& commandLine) {
    ContentSearch search;
    search.commandLine = commandLine;
    if (const char* env = std::getenv("BORRIK_CONTENT"))
        search.environment = env;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // On failure the executable stays empty, which Find reports as a path that could not be read.
    if (!ec)
        search.executable = self.string();
    search.buildProgramDir = BORRIK_BUILD_PROGRAM_DIR;
    if (*BORRIK_SOURCE_DIR)
        search.sourceContentDir = Paths::Join(BORRIK_SOURCE_DIR, "Content");
    return search;
}

std::optional<std::string> ContentLocator::Find(const ContentSearch& search, std::string& error) {
    std::vector<std::string> tried;
    // A folder the user named must exist: silently falling back would run other content than asked.
    if (!search.commandLine.empty()) {
        if (IsFolder(search.commandLine))
            return search.commandLine;
        error = "the content folder given with --content is not a folder: " + search.commandLine;
        return std::nullopt;
    }
    if (!search.environment.empty()) {
        if (IsFolder(search.environment))
            return search.environment;
        error = "the content folder given in BORRIK_CONTENT is not a folder: " + search.environment;
        return std::nullopt;
    }
    if (!search.executable.empty()) {
        // For /opt/game/bin/borrik this is /opt/game/bin, and the folder tried next is
        // /opt/game/share/borrik/Content.
        const std::string programDir = ProgramFolder(search.executable);
        const std::string installed =
            (fs::path(programDir).parent_path() / "share" / "borrik" / "Content").string();
        if (IsFolder(installed))
            return installed;
        tried.push_back(installed + " (beside the program's install prefix)");
        if (!search.buildProgramDir.empty() && SameFolder(programDir, search.buildProgramDir)) {
            if (IsFolder(search.sourceContentDir))
                return search.sourceContentDir;
            tried.push_back(search.sourceContentDir + " (the source tree of this build)");
        }
    } else {
        tried.push_back("the program's own folder (its path could not be read)");
    }
    // Only reached when both named places were empty, since a named one has already returned a
    // folder or its own error; hence the fixed "not given" and "not set".
    error = "no content folder found; looked at: --content (not given), BORRIK_CONTENT (not set)";
    for (const std::string& place : tried)
        error += ", " + place;
    return std::nullopt;
}

} // namespace Engine
