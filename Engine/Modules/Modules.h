#pragma once
// The program's own shared modules: libborrik_video.so (FFmpeg) and libborrik_web.so (libcurl)
// carry the heavy library trees a feature needs, so a start pays for them only when the feature is
// first used. A module is looked for, first found wins:
//   1. beside the running program (the build puts the app and its modules in one folder);
//   2. in the installed layout's module folder, relative to the program's own (bin/ -> lib/borrik);
//   3. for a program in one of the build's own folders (tests, benchmarks), beside the built app.
// A module is loaded once per process and never unloaded. Its one exported symbol is a C function
// whose name carries the version of the interface it returns ("borrik_video_codecs_v1"), so a
// module built against another interface is refused instead of called.

#include <string>
#include <vector>

namespace Engine {

struct ModuleSearch {
    std::string executable;   // the running program's path, or empty when unknown
    std::string installedDir; // the installed module folder relative to the program's folder
    std::string buildDir;     // the build folder (empty: no build-tree fallback)
    std::string buildAppDir;  // where the build puts the app and its modules
};

class Modules {
public:
    // The file name of module `name`: "borrik_video" -> "libborrik_video.so".
    static std::string FileName(const std::string& name);

    // The search for this process: /proc/self/exe and the folders the build compiled in.
    static ModuleSearch ForThisProgram();

    // The files looked at for module `name`, first first, without repeats.
    static std::vector<std::string> Candidates(const ModuleSearch& search, const std::string& name);

    // Opens the first candidate that exists (or, when none does, reports the first) and looks up
    // `entry` in it. Null with `error` naming the path and the loader's own reason otherwise.
    static void* Open(const std::vector<std::string>& candidates, const std::string& entry,
                      std::string& error);

    // This process's copy of module `name`: the first call loads it (blocking; other callers wait
    // for it), later ones return the first outcome without trying again. The first failure is one
    // error line in the log; `error` carries the same text on every failed call.
    static void* Entry(const std::string& name, const std::string& entry, std::string& error);
};

} // namespace Engine
