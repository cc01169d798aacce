/*
 * Finds a shared library on disk, loads it with dlopen and hands out the address of one exported
 * symbol, remembering the outcome for the life of the process. Entry drives the rest:
 * ForThisProgram gathers the folders, Candidates turns them into an ordered list of paths, and
 * Open loads the first that exists. The table in Entry is shared by all threads; its mutex covers
 * only the lookup, so a slow load of one module does not hold up another.
 */
#include "Engine/Modules/Modules.h"

#include "Engine/Core/Log.h"

#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#ifndef BORRIK_MODULE_INSTALL_DIR
#define BORRIK_MODULE_INSTALL_DIR "../lib/borrik"
#endif
#ifndef BORRIK_BUILD_DIR
#define BORRIK_BUILD_DIR ""
#endif
#ifndef BORRIK_BUILD_APP_DIR
#define BORRIK_BUILD_APP_DIR ""
#endif

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Both paths resolved through links, so a build folder reached by another name still matches.
bool SameFolder(const fs::path& a, const fs::path& b) {
    // A path that cannot be resolved counts as no match, which leaves the built app's folder out
    // of the search.
    std::error_code ec1, ec2;
    const fs::path ca = fs::weakly_canonical(a, ec1), cb = fs::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

// dlerror returns the latest failure and clears it, so call this once, straight after the failing
// call.
std::string LoaderError() {
    const char* text = dlerror();
    return text ? text : "unknown reason";
}

struct Loaded {
    std::once_flag once;
    void* entry = nullptr;
    std::string error;
};

} // namespace

std::string Modules::FileName(const std::string& name) {
    return "lib" + name + ".so";
}

ModuleSearch Modules::ForThisProgram() {
    ModuleSearch search;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // On failure executable stays empty; Candidates then returns nothing and Open reports that the
    // folder is unknown.
    if (!ec)
        search.executable = self.string();
    search.installedDir = BORRIK_MODULE_INSTALL_DIR;
    search.buildDir = BORRIK_BUILD_DIR;
    search.buildAppDir = BORRIK_BUILD_APP_DIR;
    return search;
}

std::vector<std::string> Modules::Candidates(const ModuleSearch& search, const std::string& name) {
    std::vector<std::string> found;
    auto add = [&](const fs::path& folder) {
        // Normalising first lets the repeat check compare plain text: a program in /opt/bin with
        // ../lib/borrik and module x gives /opt/lib/borrik/libx.so.
        const std::string path = (folder / FileName(name)).lexically_normal().string();
        for (const std::string& known : found)
            if (known == path)
                return;
        found.push_back(path);
    };
    if (search.executable.empty())
        return found;
    const fs::path programDir = fs::path(search.executable).parent_path();
    add(programDir);
    if (!search.installedDir.empty())
        add(programDir / search.installedDir);
    // Only the build's own program folders (App, tests, bench) fall back to the built app's modules:
    // a copy of the program anywhere else must find its own or none.
    if (!search.buildDir.empty() && !search.buildAppDir.empty() &&
        SameFolder(programDir.parent_path(), search.buildDir))
        add(search.buildAppDir);
    return found;
}

void* Modules::Open(const std::vector<std::string>& candidates, const std::string& entry,
                    std::string& error) {
    if (candidates.empty()) {
        error = "cannot load a module: the program's own folder is unknown";
        return nullptr;
    }
    const std::string* chosen = nullptr;
    // The first existing file is final: if it fails to load, later candidates are not tried.
    for (const std::string& path : candidates) {
        std::error_code ec;
        if (fs::exists(path, ec)) {
            chosen = &path;
            break;
        }
    }
    // None there: the first place is the one to report, with the others looked at.
    const bool found = chosen != nullptr;
    if (!found)
        chosen = &candidates.front();
    const std::string& path = *chosen;
    // Every symbol bound now: a module that lacks one fails here with a reason, not later mid-call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = "cannot load the module " + path + ": " + LoaderError();
        if (!found && candidates.size() > 1) {
            error += " (also looked for";
            for (const std::string& other : candidates)
                if (&other != chosen)
                    error += " " + other;
            error += ")";
        }
        return nullptr;
    }
    // Clears any older message, so the text below comes from dlsym; it is read before dlclose,
    // which could replace it.
    dlerror();
    void* address = dlsym(handle, entry.c_str());
    if (!address) {
        error = "the module " + path + " has no " + entry + " (built for another version?): " + LoaderError();
        dlclose(handle);
        return nullptr;
    }
    error.clear();
    return address;
}

void* Modules::Entry(const std::string& name, const std::string& entry, std::string& error) {
    static std::mutex lock;
    // Never freed, and slots are never erased, so a slot pointer stays valid after the lock is
    // released.
    static auto* table = new std::map<std::string, std::unique_ptr<Loaded>>;
    Loaded* slot = nullptr;
    {
        std::lock_guard guard(lock);
        // The newline keeps apart pairs that would otherwise join to the same text, such as ab + c
        // and a + bc.
        auto& held = (*table)[name + "\n" + entry];
        if (!held)
            held = std::make_unique<Loaded>();
        slot = held.get();
    }
    std::call_once(slot->once, [&] {
        slot->entry = Open(Candidates(ForThisProgram(), name), entry, slot->error);
        if (!slot->entry)
            Log::Error("Module " + name + ": " + slot->error);
    });
    // call_once returns only after the load has finished, so the slot can be read without the
    // lock; error is empty on success.
    error = slot->error;
    return slot->entry;
}

} // namespace Engine
