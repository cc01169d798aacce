#pragma once
// Finds the content folder of the running program, so an installed or relocated copy starts from any
// working directory. The places, first found wins:
//   1. the folder named on the command line (--content DIR);
//   2. the BORRIK_CONTENT environment variable;
//   3. <prefix>/share/borrik/Content, where <prefix> is the folder above the executable's own folder
//      (so bin/borrik finds share/borrik/Content wherever the tree was installed or moved);
//   4. the source tree's Content/ folder, only for the program as built, before it is installed.
// A place that is named (1, 2) but is no folder is an error of its own: the user asked for it.

#include <optional>
#include <string>

namespace Engine {

struct ContentSearch {
    std::string commandLine;      // --content, or empty
    std::string environment;      // $BORRIK_CONTENT, or empty
    std::string executable;       // the running program's own path, or empty when unknown
    std::string buildProgramDir;  // where the build puts the program (empty: no source-tree fallback)
    std::string sourceContentDir; // the source tree's Content/ folder
};

class ContentLocator {
public:
    // The search for this process: the environment, /proc/self/exe and the build's own folders.
    static ContentSearch ForThisProgram(const std::string& commandLine);

    // The folder to use, or nothing with `error` naming every place looked at and why it failed.
    static std::optional<std::string> Find(const ContentSearch& search, std::string& error);
};

} // namespace Engine
