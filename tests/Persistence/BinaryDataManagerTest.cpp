// The save container on disk: creation on first load, whole-file saves, files laid out by another
// writer, and files that are cut short or damaged.

#include "DefaultAssets/Data/BinaryDataManager.h"

#include "DefaultAssets/Data/LocalData.h"
#include "Engine/Serialization/Nrbf/NrbfReader.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/Paths.h"
#include "Engine/Testing/Harness.h"
#include "Game/Script/Data/UserData.h"
#include "Nrbf/NrbfStreamBuilder.h"
#include "PersistenceTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using QFX::BinaryData::BinaryDataManager;
using QFX::BinaryData::LoadResult;

// The leading slash is part of the name: PathFile is expected to give the data folder followed by
// this string, with no separator of its own between them.
constexpr const char* kFile = "/Duzu.qfx";

// The record is JSON inside JSON. The user is serialized to text and stored as one string in slot
// 0, and saving serializes the surrounding LocalData again, so a reader has to deserialize twice
// to get the UserData back.
LocalData LocalDataOf(const UserData& user) {
    LocalData local;
    local.data[0] = JsonTool::SerializeObject(user);
    return local;
}

// ShorterSaveReplacesTheWholeFile needs this record to serialize to more text than UserData{}, so
// keep it well filled when changing its values.
UserData Played() {
    UserData u;
    u.dataClothes = std::vector<int>(19, 1);
    u.coin = 40;
    u.picture = {{0, {{0, 1}, {1, 2}, {2, 3}}}};
    return u;
}

// Built from the iterator range, so zero bytes inside the stream are kept.
std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class BinaryDataManagerTest : public ::testing::Test {
protected:
    std::string Path() const { return BinaryDataManager::PathFile(kFile); }
    // Puts raw bytes in place without SaveData, so a test can plant any content and needs no
    // earlier load to create the file. A failed ASSERT here leaves only this helper; the calling
    // test runs on.
    void Write(const std::string& bytes) { ASSERT_TRUE(Engine::Files::WriteAtomically(Path(), bytes).ok); }

    // GoogleTest builds a new fixture, and with it a new harness, for each test. The tests that
    // expect a missing file at the start depend on that.
    Engine::Testing::Harness h;
};

TEST_F(BinaryDataManagerTest, PathStaysInsideTheDataFolder) {
    EXPECT_EQ(Path(), h.DataDir() + "/Duzu.qfx");
}

TEST_F(BinaryDataManagerTest, FirstLoadCreatesTheDefaultAndTheNextReadsItBack) {
    LoadResult<LocalData> first = BinaryDataManager::LoadData<LocalData>(kFile);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.created);
    ASSERT_TRUE(Engine::Files::Exists(Path()));
    EXPECT_EQ(PersistenceTest::UserDataTextOf(Path()), PersistenceTest::kNewPlayerRecord);

    LoadResult<LocalData> second = BinaryDataManager::LoadData<LocalData>(kFile);
    ASSERT_TRUE(second.ok) << second.error;
    // Equal data alone would also result from building the default a second time; this flag shows
    // that the second load really read the file.
    EXPECT_FALSE(second.created);
    EXPECT_EQ(second.data.data, first.data.data);
}

TEST_F(BinaryDataManagerTest, StreamIsTheCarrierObjectOfTheAppLibrary) {
    ASSERT_TRUE(BinaryDataManager::LoadData<LocalData>(kFile).ok);
    std::string bytes = PersistenceTest::ReadFile(Path());
    Engine::Nrbf::ReadResult r = Engine::Nrbf::ReadStringObject(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(r.ok) << r.error;
    // LoadData accepts a file that names another library, as LoadsAFileLaidOutByAnotherWriter
    // shows, so a round trip would not notice a change to this name. It has to be checked on the
    // stream itself.
    EXPECT_EQ(r.object.libraryName, "Borrik, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(r.object.className, "QFX.BinaryData.BinaryDataManager+StringData");
    EXPECT_EQ(r.object.memberName, "St");
    EXPECT_EQ(r.object.value, JsonTool::SerializeObject([] {
                  LocalData d;
                  d.SetupDefault();
                  return d;
              }()));
    // The reader stops exactly at the file's end, so nothing trails the closing record.
    EXPECT_EQ(r.endOffset, bytes.size());
}

TEST_F(BinaryDataManagerTest, ShorterSaveReplacesTheWholeFile) {
    // The load is here to create the file, since SaveData fails where none exists.
    ASSERT_TRUE(BinaryDataManager::LoadData<LocalData>(kFile).ok);
    ASSERT_TRUE(BinaryDataManager::SaveData(LocalDataOf(Played()), kFile).ok);
    const auto longSize = std::filesystem::file_size(Path());

    LocalData shorter = LocalDataOf(UserData{});
    Engine::FileResult saved = BinaryDataManager::SaveData(shorter, kFile);
    ASSERT_TRUE(saved.ok) << saved.error;
    // Loading alone could not prove the replacement, because bytes after the closing record are
    // ignored on read. The size and the byte comparison would reveal a tail left from the longer
    // save.
    EXPECT_LT(std::filesystem::file_size(Path()), longSize);
    EXPECT_EQ(PersistenceTest::ReadFile(Path()),
              BinaryDataManager::Encode(JsonTool::SerializeObject(shorter)).bytes);

    LoadResult<LocalData> back = BinaryDataManager::LoadData<LocalData>(kFile);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.data.data, shorter.data);
}

// A record whose container file is `fileBytes` long: one string of filler in data[0].
LocalData RecordOfFileSize(std::size_t fileBytes) {
    LocalData probe;
    probe.data[0] = std::string(fileBytes, 'a');
    // The filler needs no JSON escaping, so each character adds one byte and the rest is overhead.
    // With fileBytes 1000 and a probe of 1250 bytes, the overhead is 250 and 750 characters give a
    // file of 1000. This holds while the text's variable-length size prefix takes equally many
    // bytes in both records, and fileBytes must not be below the overhead or the subtraction
    // wraps.
    std::size_t overhead =
        BinaryDataManager::Encode(JsonTool::SerializeObject(probe)).bytes.size() - fileBytes;
    LocalData exact;
    exact.data[0] = std::string(fileBytes - overhead, 'a');
    return exact;
}

TEST_F(BinaryDataManagerTest, SavesUpToTheReadLimitAndRefusesOneByteMore) {
    const std::size_t limit = BinaryDataManager::kMaxFileBytes;
    ASSERT_TRUE(BinaryDataManager::LoadData<LocalData>(kFile).ok);

    LocalData atLimit = RecordOfFileSize(limit);
    Engine::FileResult saved = BinaryDataManager::SaveData(atLimit, kFile);
    ASSERT_TRUE(saved.ok) << saved.error;
    // Confirms that the helper hit the limit exactly; a byte less and the boundary would go
    // untested.
    ASSERT_EQ(std::filesystem::file_size(Path()), limit);
    LoadResult<LocalData> back = BinaryDataManager::LoadData<LocalData>(kFile);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.data.data, atLimit.data);

    // Written, the larger one would be refused on the next load and the progress lost with it.
    const std::string before = PersistenceTest::ReadFile(Path());
    Engine::FileResult refused = BinaryDataManager::SaveData(RecordOfFileSize(limit + 1), kFile);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find(Path()), std::string::npos) << refused.error;
    EXPECT_NE(refused.error.find("would be " + std::to_string(limit + 1) + " bytes"), std::string::npos)
        << refused.error;
    EXPECT_NE(refused.error.find("limit of " + std::to_string(limit) + " bytes"), std::string::npos)
        << refused.error;
    EXPECT_EQ(PersistenceTest::ReadFile(Path()), before);
    // The listing would also expose a temporary file left behind by the refused save.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(h.DataDir()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Duzu.qfx"});
}

TEST_F(BinaryDataManagerTest, SaveWithoutAFileFailsAndCreatesNothing) {
    // No load comes first, so there is no file to replace, and the save must report that instead
    // of creating one.
    Engine::FileResult saved = BinaryDataManager::SaveData(LocalDataOf(Played()), kFile);
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find(Path()), std::string::npos) << saved.error;
    EXPECT_FALSE(Engine::Files::Exists(Path()));
}

TEST_F(BinaryDataManagerTest, LoadsAFileLaidOutByAnotherWriter) {
    // Other ids, another library, the library after the string, and St given by reference.
    const std::string text = JsonTool::SerializeObject(LocalDataOf(Played()));
    // The ids tie the records together: the header names object 11 as the root, the class with id
    // 11 belongs to library 77, and its member refers back to string 31. The loader has to resolve
    // them by id and not by position or by the values Encode uses.
    Write(AsString(NrbfTest::StreamBuilder()
                       .Header(11, -1)
                       .ObjectString(31, text)
                       .Library(77, "Duzu.Game, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null")
                       .StringClass(11, NrbfTest::kClassName, "St", 77)
                       .Reference(31)
                       .End()
                       .Bytes({0xDE, 0xAD}) // left over from an older, longer file
                       .Build()));

    LoadResult<LocalData> loaded = BinaryDataManager::LoadData<LocalData>(kFile);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    JsonTool::Result<UserData> user = JsonTool::DeserializeObject<UserData>(loaded.data.data.at(0));
    ASSERT_TRUE(user.ok) << user.error;
    EXPECT_EQ(user.value, Played());
}

TEST_F(BinaryDataManagerTest, EveryTruncationIsReportedAndTheFileLeftAlone) {
    const std::string whole =
        BinaryDataManager::Encode(JsonTool::SerializeObject(LocalDataOf(Played()))).bytes;
    // The full length is left out because it would load. Length 0 shows that an empty file counts
    // as damaged and not as missing, so no default is created over it. At the last length only the
    // final byte is gone, and the load must still fail although the text is complete.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        Write(whole.substr(0, length));
        LoadResult<LocalData> r = BinaryDataManager::LoadData<LocalData>(kFile);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(Path()), std::string::npos) << r.error;
        EXPECT_EQ(PersistenceTest::ReadFile(Path()), whole.substr(0, length));
    }
}

// The bytes are a std::string so that zeros inside a stream count towards its length;
// errorFragment is text that must occur somewhere in the load's error.
struct DamageCase {
    const char* name;
    std::string bytes;
    const char* errorFragment;
};

std::vector<DamageCase> DamageCases() {
    using NrbfTest::StreamBuilder;
    const std::string good =
        BinaryDataManager::Encode(JsonTool::SerializeObject(LocalDataOf(Played()))).bytes;
    std::string badKind = good;
    // Only the first byte, the kind of the first record, changes; the rest stays valid, so the
    // failure comes from that byte alone.
    badKind[0] = 0x42;
    // Builds a well-formed stream in which only the class, member and text vary, so that each case
    // fails at the one check it is meant for.
    auto carrier = [](std::string_view cls, std::string_view member, std::string_view text) {
        return AsString(StreamBuilder()
                            .Header(1)
                            .Library(2, NrbfTest::kLibraryName)
                            .StringClass(1, cls, member, 2)
                            .ObjectString(3, text)
                            .End()
                            .Build());
    };
    // The cases move inwards: bytes that are no container, a container with the wrong class or
    // member, a null in place of the text, text that is cut-off JSON, and valid JSON whose data is
    // a number. The last is one byte over the size limit.
    return {
        {"UnknownRecordKind", badKind, "not a readable save container"},
        {"TextFile", "{\"data\":[\"\"]}", "not a readable save container"},
        {"OtherClass", carrier("Other.Thing", "St", "{}"), "Other.Thing"},
        {"OtherMember", carrier(NrbfTest::kClassName, "Text", "{}"), "member Text"},
        {"NullText",
         AsString(StreamBuilder()
                      .Header(1)
                      .Library(2, "L")
                      .StringClass(1, NrbfTest::kClassName, "St", 2)
                      .Null()
                      .End()
                      .Build()),
         "holds no text"},
        {"TextNotJson", carrier(NrbfTest::kClassName, "St", "{\"data\": [\"x\""), "does not parse"},
        {"WrongShape", carrier(NrbfTest::kClassName, "St", "{\"data\": 5}"), "data"},
        {"TooLarge", std::string(BinaryDataManager::kMaxFileBytes + 1, '\0'), ""},
    };
}

TEST_F(BinaryDataManagerTest, DamagedFilesAreReportedAndLeftAlone) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        LoadResult<LocalData> r = BinaryDataManager::LoadData<LocalData>(kFile);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(Path()), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
        EXPECT_EQ(std::filesystem::file_size(Path()), c.bytes.size());
    }
}

} // namespace
