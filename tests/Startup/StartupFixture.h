#pragma once
// A copy of the content folder in a temporary folder, so a test
// can change a settings asset or remove it without touching the repository's Content/.

#include "Engine/Core/Log.h"
#include "Engine/Testing/Harness.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace StartupTest {

class TempContent {
public:
    TempContent() {
        namespace fs = std::filesystem;
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("borrik-startup-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path content = fs::path(BORRIK_SOURCE_DIR) / "Content";
        fs::copy(content, root, fs::copy_options::recursive);
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void Write(const std::string& file, const std::string& text) const { std::ofstream(root / file) << text; }
    void Remove(const std::string& file) const { std::filesystem::remove(root / file); }
    std::string Dir() const { return root.string(); }

private:
    std::filesystem::path root;
};

inline Engine::Testing::HarnessOptions Options(const TempContent* content) {
    Engine::Testing::HarnessOptions o;
    o.withCamera = false; // the scenes bring their own
    if (content)
        o.contentDir = content->Dir();
    return o;
}

// Steps frames until `done` holds, giving worker threads (dependency check, token task) time to
// answer; false when it never does within the frame budget.
template <class F> bool StepUntil(Engine::Testing::Harness& h, F done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        h.Step();
        if (i > 60)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace StartupTest
