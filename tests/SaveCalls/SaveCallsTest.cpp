// The system calls one save and one load of the player's progress make, seen by wrapping the C
// library's write, read, fdatasync, fsync and rename for this program: a save writes the file with one write,
// flushes it once and renames it over the old file, in that order; a load reads the file with one read and
// writes nothing.

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Testing/Harness.h"
#include "Game/Script/Data/UserData.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Call {
    std::string what; // "write", "read", "fdatasync", "fsync", "fsync folder", "rename"
    std::string path; // the file or folder (the target, for a rename)
    std::size_t bytes = 0;
};

// Calls on the folder and the paths in it are recorded while it is set; everything else passes straight on.
struct Recorder {
    std::mutex lock;
    std::string folder;
    std::vector<Call> calls;
};

Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

std::string PathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

void Record(Call call) {
    Recorder& r = TheRecorder();
    std::lock_guard<std::mutex> hold(r.lock);
    if (!r.folder.empty() && (call.path == r.folder || call.path.starts_with(r.folder + "/")))
        r.calls.push_back(std::move(call));
}

bool Recording() {
    Recorder& r = TheRecorder();
    std::lock_guard<std::mutex> hold(r.lock);
    return !r.folder.empty();
}

template <class F> F Real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
    static const auto real = Real<ssize_t (*)(int, const void*, std::size_t)>("write");
    ssize_t n = real(fd, data, size);
    if (n > 0 && Recording())
        Record({"write", PathOf(fd), static_cast<std::size_t>(n)});
    return n;
}

extern "C" ssize_t read(int fd, void* data, std::size_t size) {
    static const auto real = Real<ssize_t (*)(int, void*, std::size_t)>("read");
    ssize_t n = real(fd, data, size);
    if (n >= 0 && Recording())
        Record({"read", PathOf(fd), static_cast<std::size_t>(n)});
    return n;
}

extern "C" int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    if (Recording()) {
        struct stat info {};
        ::fstat(fd, &info);
        Record({S_ISDIR(info.st_mode) ? "fsync folder" : "fsync", PathOf(fd), 0});
    }
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = Real<int (*)(int)>("fdatasync");
    if (Recording())
        Record({"fdatasync", PathOf(fd), 0});
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    int result = real(from, to);
    if (result == 0 && Recording())
        Record({"rename", to, 0});
    return result;
}

namespace {

using QFX::BinaryData::BinaryDataManager;

UserData Played() {
    UserData u;
    u.dataClothes = std::vector<int>(19, 1);
    u.coin = 77;
    for (int p = 0; p < 20; ++p) {
        Picture picture{p, {}};
        for (int k = 0; k < 30; ++k)
            picture.picturePiece.push_back({k, (p + k) % 11});
        u.picture.push_back(std::move(picture));
    }
    return u;
}

class SaveCalls : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::canonical(h.DataDir()).string();
        save = folder + "/Duzu.qfx";
        manager = LocalDataManager::Instance();
        ASSERT_NE(manager, nullptr);
        manager->userData = Played();
    }
    void TearDown() override { Stop(); }

    void Start() {
        std::lock_guard<std::mutex> hold(TheRecorder().lock);
        TheRecorder().folder = folder;
        TheRecorder().calls.clear();
    }
    std::vector<Call> Stop() {
        std::lock_guard<std::mutex> hold(TheRecorder().lock);
        TheRecorder().folder.clear();
        return std::move(TheRecorder().calls);
    }

    Engine::Testing::Harness h;
    std::string folder;
    std::string save;
    LocalDataManager* manager = nullptr;
};

std::string Listing(const std::vector<Call>& calls) {
    std::string text;
    for (const Call& c : calls)
        text += c.what + " " + c.path + " " + std::to_string(c.bytes) + "\n";
    return text;
}

TEST_F(SaveCalls, ASaveIsOneWriteOneFlushAndTheRename) {
    Start();
    ASSERT_TRUE(manager->SaveLocalData());
    const std::vector<Call> calls = Stop();
    const std::size_t size = std::filesystem::file_size(save);
    ASSERT_GT(size, 60000u); // a full record, big enough that a split write would show

    ASSERT_EQ(calls.size(), 3u) << Listing(calls);
    EXPECT_EQ(calls[0].what, "write");
    EXPECT_TRUE(calls[0].path.starts_with(save + ".tmp-")) << calls[0].path;
    EXPECT_EQ(calls[0].bytes, size);
    EXPECT_EQ(calls[1].what, "fdatasync");
    EXPECT_EQ(calls[1].path, calls[0].path);
    EXPECT_EQ(calls[2].what, "rename");
    EXPECT_EQ(calls[2].path, save);
}

TEST_F(SaveCalls, ALoadIsOneReadOfTheWholeFileAndWritesNothing) {
    ASSERT_TRUE(manager->SaveLocalData());
    const std::size_t size = std::filesystem::file_size(save);
    Start();
    ASSERT_TRUE(manager->LoadLocalData());
    const std::vector<Call> calls = Stop();

    ASSERT_EQ(calls.size(), 1u) << Listing(calls);
    EXPECT_EQ(calls[0].what, "read");
    EXPECT_EQ(calls[0].path, save);
    EXPECT_EQ(calls[0].bytes, size);
    EXPECT_EQ(manager->userData, Played());
}

} // namespace
