/*
 * Tests how Paths joins names, chooses and prepares the data folder, and reports the content
 * folder. The chosen paths are state shared by the whole process, so tests that change them make
 * one more Set call before they end; otherwise a later test would inherit a temporary folder that
 * is gone. The first use of a data folder does real work: it creates the folder and sweeps
 * leftovers of killed writes. Environment variables are shared as well, which is why they are
 * changed through ScopedEnv.
 */
#include "Engine/Storage/Paths.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Storage/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using Engine::Paths;
using StorageTest::TempFolder;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because setenv may overwrite or
    // free the text that getenv points to. A null `value` clears the variable.
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that was not set before is unset again, not left behind with an empty value,
    // which other code could tell apart.
    ~ScopedEnv() {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    // Kept as a bare pointer, so the name must outlive this object; the tests pass literals.
    const char* name;
    std::optional<std::string> previous;
};

// Permission bits only. A failed stat gives 0, so a missing folder cannot pass a check for 0700.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

} // namespace

TEST(Paths, Join) {
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    // Slashes at the seam shrink to exactly one, however many each side brings: "/data//" and
    // "//a/b" give "/data/a/b". A lone "/" keeps its meaning as the root, so "etc" becomes "/etc"
    // and not "etc".
    const Case cases[] = {
        {"/data", "Duzu.qfx", "/data/Duzu.qfx"},
        {"/data/", "Duzu.qfx", "/data/Duzu.qfx"},
        {"/data", "/Duzu.qfx", "/data/Duzu.qfx"},
        {"/data//", "//a/b", "/data/a/b"},
        {"", "Duzu.qfx", "Duzu.qfx"},
        {"/data", "", "/data"},
        {"/", "etc", "/etc"},
        {"rel", "x", "rel/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paths::Join(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(Paths, DefaultDataFolderFollowsXdgThenHome) {
    ScopedEnv home("HOME", "/home/cub");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(Paths::DefaultPersistentDataPath(), "/xdg/data/borrik");
    }
    {
        // A relative XDG_DATA_HOME is ignored, with the same result as when it is unset.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(Paths::DefaultPersistentDataPath(), "/home/cub/.local/share/borrik");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(Paths::DefaultPersistentDataPath(), "/home/cub/.local/share/borrik");
    }
}

TEST(Paths, DataFolderIsCreatedOwnerOnlyOnFirstUse) {
    TempFolder dir;
    Paths::SetPersistentDataPath("");
    {
        // The string behind c_str() dies at the end of this statement. That is enough, since
        // setenv copies the value and ScopedEnv keeps only the name.
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
        EXPECT_EQ(Paths::PersistentDataPath(), dir / "xdg/borrik");
        EXPECT_EQ(ModeOf(dir / "xdg/borrik"), 0700u);
    }

    // Neither "chosen" nor "data" exists yet, so the parent has to be made too; the mode is
    // checked on the last folder.
    std::string chosen = dir / "chosen/data";
    Paths::SetPersistentDataPath(chosen);
    EXPECT_EQ(Paths::PersistentDataPath(), chosen);
    EXPECT_EQ(ModeOf(chosen), 0700u);
    Paths::SetPersistentDataPath("");
}

TEST(Paths, FirstUseOfADataFolderRemovesTheLeftoversOfKilledWrites) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "messaging");
    StorageTest::WriteText(dir / "Duzu.qfx", "the save");
    StorageTest::WriteText(dir / "Duzu.qfx.tmp-a1B2c3", "half a save");
    StorageTest::WriteText(dir / "messaging/token.tmp-Zz09Aa", "half a token");
    // The capture must be in place before the folder is first used, or the sweep's log line
    // counted below would be missed.
    Engine::LogCapture log;
    Paths::SetPersistentDataPath(dir.path);
    EXPECT_EQ(Paths::PersistentDataPath(), dir.path);
    EXPECT_FALSE(Engine::Files::Exists(dir / "Duzu.qfx.tmp-a1B2c3"));
    EXPECT_FALSE(Engine::Files::Exists(dir / "messaging/token.tmp-Zz09Aa"));
    EXPECT_EQ(StorageTest::ReadText(dir / "Duzu.qfx"), "the save");
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "removed 2 temporary file(s)"), 1);

    // Later in the same run a temporary file may be a write under way: it is not touched.
    StorageTest::WriteText(dir / "Duzu.qfx.tmp-b2C3d4", "a save being written");
    // Going to another folder and back shows that Paths remembers which folders it has swept. A
    // check for a changed path alone would sweep again here and delete the write under way.
    Paths::SetPersistentDataPath(dir / "elsewhere");
    Paths::PersistentDataPath();
    Paths::SetPersistentDataPath(dir.path);
    EXPECT_EQ(Paths::PersistentDataPath(), dir.path);
    EXPECT_TRUE(Engine::Files::Exists(dir / "Duzu.qfx.tmp-b2C3d4"));
    Paths::SetPersistentDataPath("");
}

TEST(Paths, ContentDefaultsToTheSourceTreeAndCanBeMoved) {
    Paths::SetContentPath("");
    std::string content = Paths::ContentPath();
    EXPECT_EQ(std::filesystem::path(content).filename(), "Content");
    EXPECT_TRUE(std::filesystem::is_directory(content)) << content;

    Paths::SetContentPath("/opt/borrik/Content");
    EXPECT_EQ(Paths::ContentPath(), "/opt/borrik/Content");
    Paths::SetContentPath("");
}
