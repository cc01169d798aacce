/*
 * Exercises the Files helpers on real folders: atomic writes, bounded reads, appends, the sweep of
 * leftover temporaries, folder creation and moving a file aside. Most of the checks look at the
 * disk by other means, such as stat, a directory listing or plain streams, so that Files does not
 * vouch for itself. A failure shows as a result that converts to false, usually with an error that
 * must name the path. Calls that could block on a FIFO run under FinishesWithoutWaitingOn, which
 * turns a hang into a failed assertion.
 */
#include "Engine/Storage/Files.h"

#include "Storage/TempFolder.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using Engine::Files;
using StorageTest::FinishesWithoutWaitingOn;
using StorageTest::ReadText;
using StorageTest::TempFolder;
using StorageTest::WriteText;

namespace {

// Lists the top level only, folders and links included. Directory iteration has no set order, so
// the names are sorted before they are compared with a fixed list.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Files, WriteAtomicallyReplacesTheFileWholeAndLeavesNoTemporary) {
    TempFolder dir;
    std::string path = dir / "Duzu.qfx";
    ASSERT_TRUE(Files::WriteAtomically(path, "first version, longer than the second"));
    // The explicit length of 4 keeps the zero byte; built from the literal alone, the string would
    // end after "a". Being shorter than the first text, it would also show any tail left behind by
    // an overwrite in place.
    std::string binary("a\0b\xff", 4);
    Engine::FileResult result = Files::WriteAtomically(path, binary);
    ASSERT_TRUE(result) << result.error;

    EXPECT_EQ(ReadText(path), binary);
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"Duzu.qfx"});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving read and write for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Files, FailedWriteNamesThePathAndCleansUp) {
    TempFolder dir;
    // The parent folder is missing and WriteAtomically does not make it, so the write has to fail.
    std::string missing = dir / "no-such-folder/settings.json";
    Engine::FileResult result = Files::WriteAtomically(missing, "x");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(missing), std::string::npos) << result.error;

    // The rename fails when a folder sits at the target: the temporary file must not stay behind.
    std::filesystem::create_directory(dir / "taken");
    result = Files::WriteAtomically(dir / "taken", "x");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(dir / "taken"), std::string::npos) << result.error;
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"taken"});
}

TEST(Files, ReadBoundedHonoursTheLimit) {
    TempFolder dir;
    WriteText(dir / "ten", "0123456789");
    std::filesystem::create_directory(dir / "folder");
    // The link is followed: the read is refused for what /dev/null is, not for being a link.
    std::filesystem::create_symlink("/dev/null", dir / "device");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    struct Case {
        std::string name;
        std::size_t limit;
        bool ok;
        std::string errorFragment;
    };
    // The limit is inclusive: the ten bytes pass with a limit of 10 and fail with 9. The other
    // refused cases have room to spare at 100, so they fail for what sits at the path and not for
    // its size.
    const Case cases[] = {
        {"ten", 10, true, ""},
        {"ten", 100, true, ""},
        {"ten", 9, false, "over the limit of 9"},
        {"missing", 100, false, "cannot open"},
        {"folder", 100, false, "it is a folder, not a regular file"},
        {"device", 100, false, "it is a device, not a regular file"},
        // Nobody writes to it: opened the plain way, it would hold the reader for ever.
        {"fifo", 100, false, "it is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " limit " + std::to_string(c.limit));
        Engine::FileReadResult read;
        // The lambda runs on this thread, so `read` is filled once the call returns. Every case
        // goes through the watchdog, and an overrun ends the whole test, since ASSERT returns from
        // it.
        ASSERT_TRUE(FinishesWithoutWaitingOn(dir / "fifo",
                                             [&] { read = Files::ReadBounded(dir / c.name, c.limit); }));
        EXPECT_EQ(read.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(read.bytes, "0123456789");
        } else {
            EXPECT_NE(read.error.find(c.errorFragment), std::string::npos) << read.error;
            EXPECT_NE(read.error.find(dir / c.name), std::string::npos) << read.error;
            // A refused read hands back no partial content, not even for the file that is one byte
            // over its limit.
            EXPECT_TRUE(read.bytes.empty());
        }
    }
}

TEST(Files, AppendAddsToTheEnd) {
    TempFolder dir;
    // Nothing creates the file beforehand, so the first Append has to. The two calls differ in
    // their last argument, and the text must simply add up either way.
    std::string path = dir / "events.jsonl";
    ASSERT_TRUE(Files::Append(path, "one\n", false));
    ASSERT_TRUE(Files::Append(path, "two\n", true));
    EXPECT_EQ(ReadText(path), "one\ntwo\n");
}

TEST(Files, AppendRefusesAFifoWithoutWaitingForAReader) {
    TempFolder dir;
    std::string fifo = dir / "events.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Engine::FileResult result;
    // A plain open of a FIFO for writing waits until somebody opens it for reading, and nobody
    // does here. Append must come back by itself with an error.
    ASSERT_TRUE(FinishesWithoutWaitingOn(fifo, [&] { result = Files::Append(fifo, "one\n", true); }));
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(fifo), std::string::npos) << result.error;
}

TEST(Files, TemporaryNamesAreThoseOfAtomicWrites) {
    struct Case {
        const char* name;
        bool temporary;
    };
    // A temporary name is a non-empty base, the marker, then exactly six letters or digits.
    // "a1B2c" is one short, "a1B2c3d" one too long, "a1B2.3" holds a dot, and ".tmp-a1B2c3" has
    // nothing before the marker. The last case has the shape of a name given by MoveAside, which
    // must not count as temporary or the sweep would delete kept files.
    const Case cases[] = {
        {"Duzu.qfx.tmp-a1B2c3", true},  {"token.tmp-ZZZZZZ", true},          {"Duzu.qfx", false},
        {".tmp-a1B2c3", false},         {"Duzu.qfx.tmp-a1B2c", false},       {"Duzu.qfx.tmp-a1B2c3d", false},
        {"Duzu.qfx.tmp-a1B2.3", false}, {"Duzu.qfx.20261223-141502", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Files::IsTemporaryName(c.name), c.temporary) << c.name;
}

// The sweep takes regular files in the folder and its direct subfolders, and goes no deeper:
// messaging/token.tmp-x0x0x0 goes while analytics/deeper/kept.tmp-abcdef stays. A FIFO with a
// matching name is left alone, and a link to another folder is not followed, so files outside the
// swept folder survive.
TEST(Files, LeftoverTemporariesAreRemovedAndNothingElse) {
    TempFolder dir;
    TempFolder elsewhere;
    std::filesystem::create_directories(dir / "messaging");
    std::filesystem::create_directories(dir / "analytics/deeper");
    for (const char* name :
         {"Duzu.qfx", "Duzu.qfx.tmp-a1B2c3", "Duzu.qfx.tmp-Q9q9Q9", "notes.tmp-abc", "messaging/token",
          "messaging/token.tmp-x0x0x0", "analytics/events.jsonl", "analytics/deeper/kept.tmp-abcdef"})
        WriteText(dir / name, "x");
    ASSERT_EQ(::mkfifo((dir / "pipe.tmp-abcdef").c_str(), 0600), 0);
    WriteText(elsewhere / "other.tmp-abcdef", "not ours");
    std::filesystem::create_directory_symlink(elsewhere.path, dir / "link");

    Files::Sweep sweep = Files::RemoveLeftoverTemporaries(dir.path);
    EXPECT_TRUE(sweep.errors.empty());
    // The lists are compared in order, so `removed` has to come back sorted by bytes: "Q9q9Q9"
    // stands before "a1B2c3" because capitals come first.
    EXPECT_EQ(sweep.removed,
              (std::vector<std::string>{dir / "Duzu.qfx.tmp-Q9q9Q9", dir / "Duzu.qfx.tmp-a1B2c3",
                                        dir / "messaging/token.tmp-x0x0x0"}));
    EXPECT_EQ(Names(dir.path), (std::vector<std::string>{"Duzu.qfx", "analytics", "link", "messaging",
                                                         "notes.tmp-abc", "pipe.tmp-abcdef"}));
    EXPECT_EQ(Names(dir / "messaging"), std::vector<std::string>{"token"});
    EXPECT_TRUE(Files::Exists(dir / "analytics/deeper/kept.tmp-abcdef"));
    EXPECT_TRUE(Files::Exists(elsewhere / "other.tmp-abcdef"));

    // What WriteAtomically leaves when killed between its temporary file and the rename is swept.
    std::string pattern = dir / "settings.json" + std::string(Files::TemporaryMarker) + "XXXXXX";
    // mkstemp replaces the six X's in place, so `pattern` then holds the name of the real file,
    // which the last check expects in `removed`.
    int fd = ::mkstemp(pattern.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(Files::RemoveLeftoverTemporaries(dir.path).removed, std::vector<std::string>{pattern});
}

TEST(Files, CreateDirectoriesMakesParentsAndRefusesAFileInTheWay) {
    TempFolder dir;
    std::string nested = dir / "a/b/c";
    ASSERT_TRUE(Files::CreateDirectories(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(Files::CreateDirectories(nested)) << "an existing folder is fine";

    WriteText(dir / "file", "x");
    // An existing folder counts as success above, but a regular file at the path does not, since
    // the caller could not put anything inside it.
    Engine::FileResult result = Files::CreateDirectories(dir / "file");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(dir / "file"), std::string::npos) << result.error;
}

TEST(Files, MoveAsideKeepsTheFileUnderATimestampedName) {
    TempFolder dir;
    std::string path = dir / "Duzu.qfx";
    WriteText(path, "damaged");
    Engine::FileMoveResult first = Files::MoveAside(path);
    ASSERT_TRUE(first) << first.error;
    // MatchesRegex must match the whole path, so the first move adds only the date and time, as in
    // Duzu.qfx.20261223-141502, and nothing after them.
    EXPECT_THAT(first.newPath, ::testing::MatchesRegex(".*/Duzu\\.qfx\\.20[0-9]{6}-[0-9]{6}"));
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_EQ(ReadText(first.newPath), "damaged");

    // A second damaged file in the same second must not overwrite the first one kept.
    WriteText(path, "damaged again");
    Engine::FileMoveResult second = Files::MoveAside(path);
    ASSERT_TRUE(second) << second.error;
    // Both moves may well fall in the same second, where the timestamp alone would give the same
    // name twice, so MoveAside has to find a free one.
    EXPECT_NE(second.newPath, first.newPath);
    EXPECT_EQ(ReadText(first.newPath), "damaged");
    EXPECT_EQ(ReadText(second.newPath), "damaged again");

    // A missing file is a failure, not a quiet success with nothing moved.
    EXPECT_FALSE(Files::MoveAside(dir / "missing"));
}
