#pragma once
// A scratch content folder per test, and frame stepping bounded by a count of frames. The dummy
// sound driver and the video decoder run in real time beside the fixed-step frames, so each frame
// also gives them a moment; a hang fails the bound instead of stalling the test.

#include "Engine/Testing/Harness.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace AudioVideoTest {

inline std::string MediaData(const std::string& name) {
    return std::string(BORRIK_SOURCE_DIR) + "/tests/Media/data/" + name;
}

struct ScratchContent {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("borrik-av-" + std::to_string(::getpid()) + "-" + std::to_string(Counter()++));

    ScratchContent() { std::filesystem::create_directories(dir / "Scenes"); }
    ~ScratchContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    void Copy(const std::string& from, const std::string& name) const {
        std::filesystem::create_directories((dir / name).parent_path());
        std::filesystem::copy_file(from, dir / name, std::filesystem::copy_options::overwrite_existing);
    }

private:
    static int& Counter() {
        static int n = 0;
        return n;
    }
};

inline void Frames(Engine::Testing::Harness& h, int frames) {
    for (int i = 0; i < frames; ++i) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

inline bool FramesUntil(Engine::Testing::Harness& h, const std::function<bool()>& done,
                        int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

} // namespace AudioVideoTest
