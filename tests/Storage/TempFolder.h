#pragma once
// A fresh folder under the system temp folder, removed with everything in it when the test ends.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

namespace StorageTest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "borrik-storage-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `work` on this thread and gives it a few seconds: the faults these tests look for are waits on
// a FIFO that never end. When it overruns, a watchdog opens both ends of the FIFO, which lets a
// reader or writer blocked on it go on (so the suite still ends), and the answer is false.
template <class Work> bool FinishesWithoutWaitingOn(const std::string& fifo, Work work) {
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::atomic<bool> overran{false};
    std::thread watchdog([&] {
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
            return;
        overran = true;
        int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        done.wait();
        if (reader >= 0)
            ::close(reader);
    });
    work();
    finished.set_value();
    watchdog.join();
    return !overran;
}

} // namespace StorageTest
