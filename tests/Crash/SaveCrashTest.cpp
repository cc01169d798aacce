// The real app, headless, going to the background and back over and over (a save each time), killed
// with SIGKILL at random moments. After every kill the save on disk must be a whole record the app
// wrote or started from, the next start must read it without moving anything aside or reporting an
// error, and the temporary files of killed writes must be removed by the next start.
//
// Records are told apart by seeding the save between runs: every other run starts from a record with
// its own coin count, which the app then saves with the clothes' default locks filled in. The other
// runs start from whatever the kill before them left, so the app itself reads what a kill leaves.

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "DefaultAssets/Data/LocalData.h"
#include "DefaultAssets/Data/LocalDataManager.h"
#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Engine/Storage/Files.h"
#include "Game/Script/Data/UserData.h"
#include "Storage/TempFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <vector>

#ifndef BORRIK_APP
#error "BORRIK_APP must name the borrik program"
#endif

extern char** environ;

namespace {

using QFX::BinaryData::BinaryDataManager;
using namespace std::chrono_literals;

constexpr int kKills = 50;
// Most kills fall among the saves: up to this long after the first write of the run is seen. The
// others fall anywhere in the first kStartUp of a run, most of them before any save.
constexpr auto kAmongSaves = 200ms;
constexpr auto kStartUp = 1000ms;
// How long to look for the first write before killing anyway (a start that never saves is caught
// by the checks after the kill).
constexpr auto kFirstWriteLimit = 10s;
// A run that is not killed must end by itself within this time (start, a save, quit).
constexpr auto kCleanRunLimit = 60s;

struct Folder {
    StorageTest::TempFolder temp;
    std::string data = temp / "data";
    std::string Save() const { return data + "/Duzu.qfx"; }
};

// The loop the app plays: a save on every trip to the background, one per frame pair.
// A fresh start shows the intro film first; the progress is the main scene's, behind it.
constexpr const char* IntroSkip = "wait 0.5\ntap IntroVideo/SkipButton\nframes 2\n";

std::string WriteLoopScript(const Folder& f) {
    std::string path = f.temp / "save-loop.txt";
    std::ofstream out(path);
    out << "# background and foreground, over and over: every background saves the progress\n";
    out << IntroSkip;
    for (int i = 0; i < 20000; ++i)
        out << "background\nframes 1\nforeground\nframes 1\n";
    return path;
}

std::string WriteQuitScript(const Folder& f) {
    std::string path = f.temp / "save-once.txt";
    std::ofstream(path) << IntroSkip << "frames 30\nbackground\nframes 1\nforeground\nframes 1\nquit\n";
    return path;
}

// Starts the app with its console output going to `logPath`.
pid_t Start(const Folder& f, const std::string& script, const std::string& logPath) {
    std::vector<std::string> args = {BORRIK_APP, "--headless", "--data-dir", f.data, "--script", script};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, BORRIK_APP, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Waits for the app to end by itself; kills it and says so when it overruns.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit, int& status) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
}

// Every write replaces the file by a rename: a new inode or change time means the app has written
// it (inode numbers alone can come back once the old file is gone).
using Stamp = std::tuple<ino_t, std::int64_t, long>;
Stamp StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {info.st_ino, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

void WaitForAWrite(const Folder& f, const Stamp& before) {
    auto deadline = std::chrono::steady_clock::now() + kFirstWriteLimit;
    while (StampOf(f.Save()) == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
}

std::vector<std::string> ErrorLines(const std::string& logPath) {
    std::vector<std::string> errors;
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);)
        if (line.find("Error: ") != std::string::npos)
            errors.push_back(line);
    return errors;
}

struct Leftovers {
    std::set<std::string> temporary;
    std::vector<std::string> aside;
};

Leftovers Scan(const Folder& f) {
    Leftovers l;
    if (!std::filesystem::exists(f.data))
        return l;
    for (const auto& e : std::filesystem::recursive_directory_iterator(f.data)) {
        std::string name = e.path().filename().string();
        if (Engine::Files::IsTemporaryName(name))
            l.temporary.insert(e.path().string());
        else if (name.starts_with("Duzu.qfx."))
            l.aside.push_back(e.path().string());
    }
    return l;
}

// The temporary files a kill left must be those of writes the killed run had under way: its start
// removed all earlier ones before writing anything, unless it was killed before it got that far
// and so wrote nothing at all. Each file is written by one thread at a time, so at most one each.
::testing::AssertionResult OnlyThisRunsTemporaries(const std::set<std::string>& before,
                                                   const std::set<std::string>& after) {
    std::string list;
    std::map<std::string, int> perFile;
    for (const std::string& t : after) {
        list += " " + t;
        ++perFile[t.substr(0, t.size() - Engine::Files::TemporaryMarker.size() - 6)];
    }
    for (const auto& [file, count] : perFile)
        if (count > 1)
            return ::testing::AssertionFailure() << count << " temporary files of " << file << ":" << list;
    if (after == before)
        return ::testing::AssertionSuccess();
    for (const std::string& t : after)
        if (before.count(t))
            return ::testing::AssertionFailure() << t << " survived a start that wrote:" << list;
    return ::testing::AssertionSuccess();
}

// The record on disk as the app's own loader reads it; nothing when there is no file yet.
std::optional<UserData> OnDisk(const Folder& f, std::string& error) {
    if (!Engine::Files::Exists(f.Save()))
        return std::nullopt;
    Engine::FileReadResult file = Engine::Files::ReadBounded(f.Save(), BinaryDataManager::kMaxFileBytes);
    if (!file) {
        error = file.error;
        return UserData{};
    }
    LocalDataManager::ProgressRead read = LocalDataManager::ReadProgress(file.bytes, f.Save());
    error = read.error;
    return read.userData;
}

void Seed(const Folder& f, const UserData& user) {
    LocalData local;
    local.data[0] = JsonTool::SerializeObject(user);
    BinaryDataManager::Encoded bytes = BinaryDataManager::Encode(JsonTool::SerializeObject(local));
    ASSERT_TRUE(bytes.ok) << bytes.error;
    // A kill before the first run got far enough leaves no data folder yet.
    Engine::FileResult written = Engine::Files::CreateDirectories(f.data);
    if (written)
        written = Engine::Files::WriteAtomically(f.Save(), bytes.bytes);
    ASSERT_TRUE(written) << written.error;
}

std::string Describe(const std::optional<UserData>& user) {
    return user ? JsonTool::SerializeObject(*user) : std::string("(no save file)");
}

} // namespace

TEST(SaveCrash, EveryKillLeavesAWholeRecordThatTheNextStartReads) {
    std::uint32_t seed = std::random_device{}();
    if (const char* forced = std::getenv("BORRIK_CRASH_SEED"))
        seed = static_cast<std::uint32_t>(std::strtoul(forced, nullptr, 10));
    std::printf("kill moments from seed %u (set BORRIK_CRASH_SEED to replay them)\n", seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> startUp(0, static_cast<int>(kStartUp.count()));
    std::uniform_int_distribution<int> amongSaves(
        0, static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(kAmongSaves).count()));

    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Folder f;
    ASSERT_FALSE(f.temp.path.empty());
    const std::string loop = WriteLoopScript(f);
    const std::string once = WriteQuitScript(f);

    // What the app makes of a record it starts from: learnt from one clean run, so the test does not
    // restate the content's default locks. A new player's record gains them on the first save.
    int status = 0;
    pid_t reference = Start(f, once, f.temp / "reference.log");
    ASSERT_GT(reference, 0);
    ASSERT_TRUE(EndsWithin(reference, kCleanRunLimit, status)) << "the reference run did not end";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::string error;
    std::optional<UserData> firstSave = OnDisk(f, error);
    ASSERT_TRUE(firstSave && error.empty()) << error;
    ASSERT_FALSE(firstSave->dataClothes.empty());
    auto savedFrom = [&](const UserData& start) {
        UserData saved = start;
        if (saved.dataClothes.empty()) {
            saved.dataClothes = firstSave->dataClothes;
            saved.picture = firstSave->picture;
        }
        return saved;
    };
    std::filesystem::remove_all(f.data);

    int midWrite = 0;
    std::set<std::string> temporaries;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // The record this run starts from: a seeded one with its own coin count every other run,
        // else what the last kill left (nothing at all before the first run: a first launch).
        std::optional<UserData> start;
        if (kill % 2 == 1) {
            UserData seeded;
            seeded.coin = 1000 + kill;
            seeded.countRateUs = kill;
            ASSERT_NO_FATAL_FAILURE(Seed(f, seeded));
            start = seeded;
        } else {
            start = OnDisk(f, error);
            ASSERT_TRUE(error.empty()) << error;
        }
        const Stamp before = StampOf(f.Save());
        const std::string logPath = f.temp / ("run-" + std::to_string(kill) + ".log");
        pid_t pid = Start(f, loop, logPath);
        ASSERT_GT(pid, 0);
        if (random() % 5 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(startUp(random)));
        } else {
            WaitForAWrite(f, before);
            std::this_thread::sleep_for(std::chrono::microseconds(amongSaves(random)));
        }
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        // The start read what the last kill left (or the seed) without an error; nothing is set aside.
        std::vector<std::string> errors = ErrorLines(logPath);
        EXPECT_TRUE(errors.empty()) << errors.front();
        Leftovers left = Scan(f);
        ASSERT_TRUE(left.aside.empty()) << left.aside.front();
        ASSERT_TRUE(OnlyThisRunsTemporaries(temporaries, left.temporary));
        midWrite += left.temporary != temporaries && !left.temporary.empty();
        temporaries = left.temporary;

        // Either the record the run started from or the one it saves, whole.
        std::optional<UserData> now = OnDisk(f, error);
        ASSERT_TRUE(error.empty()) << error;
        std::optional<UserData> saved = start ? std::optional(savedFrom(*start)) : std::nullopt;
        // A first launch also writes the new player's record as soon as it has read nothing.
        bool asBefore = now == start || (!start && now == UserData{});
        bool asSaved = now && now == savedFrom(start.value_or(UserData{}));
        ASSERT_TRUE(asBefore || asSaved) << "found " << Describe(now) << "\nstarted from " << Describe(start)
                                         << "\nsaves " << Describe(saved);
    }
    std::printf("%d of %d kills cut a write short\n", midWrite, kKills);

    // A start after the last kill, left to end by itself: reads the record, sweeps, saves, quits.
    std::optional<UserData> last = OnDisk(f, error);
    pid_t pid = Start(f, once, f.temp / "after.log");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(EndsWithin(pid, kCleanRunLimit, status)) << "the run after the kills did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::vector<std::string> errors = ErrorLines(f.temp / "after.log");
    EXPECT_TRUE(errors.empty()) << errors.front();
    Leftovers left = Scan(f);
    EXPECT_TRUE(left.temporary.empty()) << *left.temporary.begin();
    EXPECT_TRUE(left.aside.empty()) << left.aside.front();
    std::optional<UserData> after = OnDisk(f, error);
    ASSERT_TRUE(after && error.empty()) << error;
    EXPECT_EQ(*after, savedFrom(last.value_or(UserData{})));
}
