// The whole launch as a user pays for it: the real program started with `--headless --frames 1`
// on a fresh data folder (a first start) with the network offline, timed from the spawn to its
// exit. The dynamic loader binding the program's libraries is most of it, so this is the figure to
// watch when a library is linked in. BORRIK_BENCH_APP names another build of the program to time
// beside this one (BORRIK_CONTENT then names its content folder).

#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string Program() {
    if (const char* other = std::getenv("BORRIK_BENCH_APP"); other && *other)
        return other;
    return BORRIK_APP;
}

// The process's environment with SDL told to draw offscreen and stay silent.
std::vector<std::string> Environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

void BM_Launch(benchmark::State& state) {
    namespace fs = std::filesystem;
    const std::string program = Program();
    std::vector<std::string> env = Environment();
    std::vector<char*> envp = Pointers(env);
    const fs::path scratch =
        fs::temp_directory_path() / ("borrik-launch-bench-" + std::to_string(::getpid()));

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

    for (auto _ : state) {
        std::error_code ec;
        fs::remove_all(scratch, ec);
        fs::create_directories(scratch, ec);
        std::vector<std::string> args = {program,     "--headless", "--frames",   "1",
                                         "--network", "offline",    "--data-dir", scratch.string()};
        std::vector<char*> argv = Pointers(args);

        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), &quiet, nullptr, argv.data(), envp.data()) != 0) {
            state.SkipWithError(("cannot start " + program).c_str());
            break;
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError((program + " --headless --frames 1 did not end cleanly").c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

} // namespace

BENCHMARK(BM_Launch)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
