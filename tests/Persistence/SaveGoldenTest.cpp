// The bytes of a save file are a format other copies of the app read: the files under
// tests/data/saves were written by the app before its save path was reworked for speed, and every
// save must still write exactly those bytes and read them back as the same record.

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "DefaultAssets/Data/LocalData.h"
#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Storage/Files.h"
#include "Engine/Testing/Harness.h"
#include "Game/Script/Data/UserData.h"
#include "PersistenceTestSupport.h"
#include "QFXLib/Data/Sample/LocalData.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using QFX::BinaryData::BinaryDataManager;

std::string GoldenPath(const std::string& name) {
    return std::string(BORRIK_SOURCE_DIR) + "/tests/data/saves/" + name;
}

// On a mismatch the bytes written are kept beside the test's working folder for a look with a hex
// viewer; the golden itself is never rewritten by a test.
void ExpectGolden(const std::string& name, const std::string& written) {
    Engine::FileReadResult golden = Engine::Files::ReadBounded(GoldenPath(name), 1 << 20);
    if (golden.ok && golden.bytes == written)
        return;
    const std::string kept = (std::filesystem::temp_directory_path() / ("written-" + name)).string();
    std::ofstream(kept, std::ios::binary).write(written.data(), static_cast<std::streamsize>(written.size()));
    ASSERT_TRUE(golden.ok) << golden.error << " (written bytes kept in " << kept << ")";
    std::size_t at = 0;
    while (at < golden.bytes.size() && at < written.size() && golden.bytes[at] == written[at])
        ++at;
    ADD_FAILURE() << name << ": the save wrote " << written.size() << " bytes, the golden has "
                  << golden.bytes.size() << "; first difference at byte " << at << " (written bytes kept in "
                  << kept << ")";
}

UserData Played() {
    UserData u;
    u.hasRateUs = true;
    u.countRateUs = 3;
    u.isNew = true;
    u.dataClothes = {0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1};
    u.coin = -2147483647 - 1; // the far end of the field's range must keep its text
    u.picture = {{0, {{0, 4}, {1, 0}, {2, 10}}}, {1, {}}, {7, {{5, 2147483647}}}};
    return u;
}

// Texts the record's escaping must keep exactly: quotes, backslashes, control characters, UTF-8 of
// every length, a byte that is not UTF-8 (written as U+FFFD) and the formatter's own punctuation.
const std::vector<std::string> kOddTexts = {
    "quote \" backslash \\ slash / tab \t newline \n return \r",
    std::string("controls \x01\x1f\x7f and a zero \0 inside", 32),
    "wolf \xc3\xa9t\xc3\xa9 \xe6\xbc\xa2 \xf0\x9f\x90\xba",
    "broken \xff byte and a cut \xe6\xbc",
    "{\"a\":[1,2],\"b\":{}}",
    "\\\"",
    "",
};

// The record above as a load gives it back: each broken byte reads as U+FFFD.
std::vector<std::string> OddTextsRead() {
    std::vector<std::string> read = kOddTexts;
    read[3] = "broken \xef\xbf\xbd byte and a cut \xef\xbf\xbd\xef\xbf\xbd";
    return read;
}

class SaveGolden : public ::testing::Test {
protected:
    std::string Path() const { return BinaryDataManager::PathFile(LocalDataManager::kFileName); }
    Engine::Testing::Harness h;
};

TEST_F(SaveGolden, FirstLaunchWritesTheGoldenNewPlayerFile) {
    ASSERT_NE(LocalDataManager::Instance(), nullptr);
    ExpectGolden("new-player.qfx", PersistenceTest::ReadFile(Path()));
}

TEST_F(SaveGolden, PlayedRecordSavesToTheGoldenBytes) {
    LocalDataManager* manager = LocalDataManager::Instance();
    manager->userData = Played();
    ASSERT_TRUE(manager->SaveLocalData());
    ExpectGolden("played.qfx", PersistenceTest::ReadFile(Path()));
}

TEST_F(SaveGolden, OddTextsSaveToTheGoldenBytes) {
    ASSERT_TRUE(BinaryDataManager::LoadData<LocalData>(LocalDataManager::kFileName).ok);
    LocalData local;
    local.data = kOddTexts;
    Engine::FileResult saved = BinaryDataManager::SaveData(local, LocalDataManager::kFileName);
    ASSERT_TRUE(saved.ok) << saved.error;
    ExpectGolden("odd-texts.qfx", PersistenceTest::ReadFile(Path()));
}

TEST_F(SaveGolden, AnotherRecordTypeSavesToTheGoldenBytes) {
    using Sample = QFX::BinaryData::LocalData;
    ASSERT_TRUE(BinaryDataManager::LoadData<Sample>("/Sample.qfx").ok);
    ExpectGolden("sample-default.qfx", PersistenceTest::ReadFile(BinaryDataManager::PathFile("/Sample.qfx")));
}

TEST(SaveGoldenLoad, OldFilesLoadAsTheRecordsTheyWereWrittenFrom) {
    struct Case {
        const char* file;
        UserData record;
    };
    const Case cases[] = {{"new-player.qfx", UserData{}}, {"played.qfx", Played()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LocalDataManager::ProgressRead read =
            LocalDataManager::ReadProgress(PersistenceTest::ReadFile(GoldenPath(c.file)), c.file);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.userData, c.record);
    }

    QFX::BinaryData::LoadResult<LocalData> odd =
        BinaryDataManager::ReadData<LocalData>(PersistenceTest::ReadFile(GoldenPath("odd-texts.qfx")), "odd");
    ASSERT_TRUE(odd.ok) << odd.error;
    EXPECT_EQ(odd.data.data, OddTextsRead());

    auto sample = BinaryDataManager::ReadData<QFX::BinaryData::LocalData>(
        PersistenceTest::ReadFile(GoldenPath("sample-default.qfx")), "sample");
    ASSERT_TRUE(sample.ok) << sample.error;
    EXPECT_TRUE(sample.data.SampleBool());
    EXPECT_EQ(sample.data.SampleInt(), 10);
    EXPECT_EQ(sample.data.SampleString(), "test");
}

TEST(SaveGoldenLoad, AnOldFileSavedAgainIsTheSameFile) {
    for (const char* file : {"new-player.qfx", "played.qfx"}) {
        SCOPED_TRACE(file);
        Engine::Testing::Harness h;
        const std::string old = PersistenceTest::ReadFile(GoldenPath(file));
        const std::string path = BinaryDataManager::PathFile(LocalDataManager::kFileName);
        ASSERT_TRUE(Engine::Files::WriteAtomically(path, old).ok);
        LocalDataManager* manager = LocalDataManager::Instance();
        ASSERT_TRUE(manager->SaveLocalData());
        EXPECT_EQ(PersistenceTest::ReadFile(path), old);
    }
}

} // namespace
