#include "Engine/Storage/Paths.h"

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
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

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
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
        EXPECT_EQ(Paths::PersistentDataPath(), dir / "xdg/borrik");
        EXPECT_EQ(ModeOf(dir / "xdg/borrik"), 0700u);
    }

    std::string chosen = dir / "chosen/data";
    Paths::SetPersistentDataPath(chosen);
    EXPECT_EQ(Paths::PersistentDataPath(), chosen);
    EXPECT_EQ(ModeOf(chosen), 0700u);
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
