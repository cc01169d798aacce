// The real program plays a whole game from a fresh start, headless but drawing every frame as a
// window does, and its peak resident memory stays under 250 MB.

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr long LimitKiB = 250L * 1024L;

struct ChildRun {
    int status = -1;
    long peakKiB = 0; // ru_maxrss of the child
    std::string log;
};

ChildRun PlayScript(const std::string& script, const std::string& folder) {
    ChildRun run;
    run.log = folder + "/run.log";
    const std::string data = folder + "/data";
    std::vector<std::string> args = {BORRIK_APP,   "--headless", "--draw-every-frame", "--network", "online",
                                     "--data-dir", data,         "--script",           script,      "--log",
                                     run.log};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, BORRIK_APP, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    rusage usage{};
    while (wait4(pid, &run.status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.peakKiB = usage.ru_maxrss;
    return run;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

TEST(PeakMemory, AWholeGameDrawnEveryFrameStaysUnder250MB) {
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine are not the program's";
    std::string folder = (std::filesystem::temp_directory_path() / "borrik-memory-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(folder.data()));
    // The colouring book holds the most: every picture's parts, their hit-test pixels and the
    // paint, on top of the menu and the sounds.
    const ChildRun run =
        PlayScript(std::string(BORRIK_SOURCE_DIR) + "/tests/scripts/color-picture.txt", folder);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "the play-through failed (status " << run.status << "); its log: " << run.log;
    EXPECT_GT(run.peakKiB, 0);
    EXPECT_LT(run.peakKiB, LimitKiB) << "peak resident memory " << run.peakKiB / 1024 << " MB";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
