// The player's progress across launches: the save file's creation, the pause save, the join with the
// content defaults, and a save file that cannot be read.

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Storage/Files.h"
#include "Engine/Testing/Harness.h"
#include "Game/Script/Manager/DataManager.h"
#include "PersistenceTestSupport.h"
#include "Storage/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using QFX::BinaryData::BinaryDataManager;

// The lock list the content supplies, one entry per clothes item: 1 is locked and 0 is open, as
// the unlock test below shows by writing 0 at index 4. Changing the shipped defaults means
// changing this list too.
const std::vector<int> kDefaultLocks{0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1};

// Worked out on each call rather than kept in a constant, because every test has its own harness
// and the save lives in that harness's data folder.
std::string SavePath() {
    return BinaryDataManager::PathFile(LocalDataManager::kFileName);
}

// Does not step the harness; callers do that themselves, and the checks on the manager come after
// that step.
DataManager* CreateDataManager(const char* name = "DataManager") {
    return Engine::GameObject::Create(name)->AddComponent<DataManager>();
}

// What the new player's record looks like once the clothes defaults are in.
std::string NewPlayerWithDefaultLocks() {
    std::string clothes;
    // Follows the saved layout: eight spaces, the value, and a comma after all but the last. With
    // 19 locks, entry 17 ends in a comma and entry 18 does not.
    for (std::size_t i = 0; i < kDefaultLocks.size(); ++i)
        clothes +=
            "        " + std::to_string(kDefaultLocks[i]) + (i + 1 < kDefaultLocks.size() ? ",\n" : "\n");
    std::string text = PersistenceTest::kNewPlayerRecord;
    // Must match the empty list in kNewPlayerRecord exactly, including its line of eight spaces.
    // If it did not, find would return npos and replace would throw.
    const std::string empty = "\"dataClothes\": [\n        \n    ]";
    text.replace(text.find(empty), empty.size(), "\"dataClothes\": [\n" + clothes + "    ]");
    return text;
}

// ASSERT needs a function returning void. A failure here leaves only this helper; the calling test
// is marked failed but carries on.
void WriteSave(const std::string& bytes) {
    ASSERT_TRUE(Engine::Files::WriteAtomically(SavePath(), bytes).ok);
}

// Builds a save from the inside out: the progress record becomes JSON text, that text becomes the
// string data[0] of the container, and the container's text is then encoded as the file's bytes.
std::string SaveOf(const UserData& user) {
    LocalData local;
    local.data[0] = JsonTool::SerializeObject(user);
    return BinaryDataManager::Encode(JsonTool::SerializeObject(local)).bytes;
}

// The dot at the end of the prefix keeps the live save, Duzu.qfx, out of the list. Directory order
// is unspecified, so callers rely on the count before using an entry.
std::vector<std::string> AsideFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().starts_with("Duzu.qfx."))
            out.push_back(e.path().string());
    return out;
}

TEST(Progress, FirstLaunchCreatesTheSaveWithTheNewPlayerRecord) {
    Engine::Testing::Harness h;
    // The first call to Instance() is what creates the save, so it has to come before anything
    // reads the file.
    LocalDataManager* manager = LocalDataManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(LocalDataManager::Instance(), manager);
    EXPECT_EQ(manager->userData, UserData{});
    EXPECT_EQ(PersistenceTest::UserDataTextOf(SavePath()), PersistenceTest::kNewPlayerRecord);
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error), 0);
}

TEST(Progress, FirstRunTakesTheDefaultLocksAndShareThem) {
    Engine::Testing::Harness h;
    DataManager* data = CreateDataManager();
    h.Step();
    ASSERT_EQ(DataManager::Instance(), data);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), DataManager::kTargetFrameRate);

    UserData& user = LocalDataManager::Instance()->userData;
    EXPECT_EQ(user.dataClothes, kDefaultLocks);

    // One list, seen from both sides.
    user.dataClothes[4] = 0;
    EXPECT_EQ(data->LockClothes()[4], 0);
    data->LockClothes()[10] = 0;
    EXPECT_EQ(user.dataClothes[10], 0);
    // Picture 0 with its piece 0 in colour 3, added on the player's side and counted through the
    // manager.
    user.picture.push_back({0, {{0, 3}}});
    EXPECT_EQ(data->Pictures().size(), 1u);
}

TEST(Progress, PauseSavesAndResumeDoesNot) {
    Engine::Testing::Harness h;
    CreateDataManager();
    h.Step();
    // The default locks have joined the record in memory by now, but the file still holds the new
    // player's text until a pause writes it.
    EXPECT_EQ(PersistenceTest::UserDataTextOf(SavePath()), PersistenceTest::kNewPlayerRecord);

    h.GetRuntime().SetPaused(true);
    EXPECT_EQ(PersistenceTest::UserDataTextOf(SavePath()), NewPlayerWithDefaultLocks());

    // Changed while paused, after the save: if resuming also saved, coin 9 would show up in the
    // file and the last check would fail.
    LocalDataManager::Instance()->userData.coin = 9;
    h.GetRuntime().SetPaused(false);
    EXPECT_EQ(PersistenceTest::UserDataTextOf(SavePath()), NewPlayerWithDefaultLocks());
}

TEST(Progress, AnUnlockSurvivesTheNextLaunch) {
    std::string saved;
    {
        // The inner scope ends the first harness before the second starts, standing for two
        // launches. The save's bytes are read out while the first is still alive.
        Engine::Testing::Harness h;
        CreateDataManager();
        h.Step();
        LocalDataManager::Instance()->userData.dataClothes[4] = 0;
        h.GetRuntime().SetPaused(true);
        saved = PersistenceTest::ReadFile(SavePath());
    }
    Engine::Testing::Harness h;
    // Written before anything in this launch asks for the progress, so the load finds it instead
    // of creating a new save.
    WriteSave(saved);
    DataManager* data = CreateDataManager();
    h.Step();
    std::vector<int> expected = kDefaultLocks;
    // Lock 4 is 1 in the defaults, so a 0 here can only come from the save: stored locks win over
    // the content's.
    expected[4] = 0;
    EXPECT_EQ(LocalDataManager::Instance()->userData.dataClothes, expected);
    EXPECT_EQ(data->lockClothes, expected);
    EXPECT_EQ(data->LockClothes(), expected);
}

TEST(Progress, ReservedValuesAreKeptThroughASave) {
    Engine::Testing::Harness h;
    UserData stored;
    stored.hasRateUs = true;
    stored.countRateUs = 3;
    stored.isNew = true;
    // Three locks rather than 19, and no DataManager is created, so the content defaults cannot
    // replace or extend them before the record is compared.
    stored.dataClothes = {1, 1, 0};
    stored.coin = 12;
    WriteSave(SaveOf(stored));

    EXPECT_EQ(LocalDataManager::Instance()->userData, stored);
    ASSERT_TRUE(LocalDataManager::Instance()->SaveLocalData());
    EXPECT_EQ(PersistenceTest::UserDataTextOf(SavePath()), JsonTool::SerializeObject(stored));
}

TEST(Progress, ASecondDataManagerDoesNotTakeOver) {
    Engine::Testing::Harness h;
    DataManager* first = CreateDataManager("First");
    h.Step();
    CreateDataManager("Second");
    h.Step();
    EXPECT_EQ(DataManager::Instance(), first);
}

TEST(Progress, ARecordTooLargeToReadBackIsNotSavedAndTheLastSaveStays) {
    Engine::Testing::Harness h;
    LocalDataManager* manager = LocalDataManager::Instance();
    manager->userData.coin = 7;
    ASSERT_TRUE(manager->SaveLocalData());
    const std::string saved = PersistenceTest::ReadFile(SavePath());

    // Each lock entry takes a dozen bytes of text, so this record is far over the read limit.
    manager->userData.dataClothes.assign(BinaryDataManager::kMaxFileBytes / 8, 1);
    // A dozen bytes for each of limit / 8 entries comes to about one and a half times the limit.
    // The save must be refused before the file is touched, which the next line checks.
    EXPECT_FALSE(manager->SaveLocalData());
    EXPECT_EQ(PersistenceTest::ReadFile(SavePath()), saved);
    // One error in total, and the two filtered counts show that this same entry names both the
    // file and the limit.
    ASSERT_EQ(h.Log().Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error, SavePath()), 1);
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error,
                            "limit of " + std::to_string(BinaryDataManager::kMaxFileBytes)),
              1);

    // The next start reads the last save that fitted, and nothing is moved aside.
    ASSERT_TRUE(manager->LoadLocalData());
    // The load replaces the oversized record in memory with the one saved earlier, whose lock list
    // was still empty.
    EXPECT_EQ(manager->userData.coin, 7);
    EXPECT_TRUE(manager->userData.dataClothes.empty());
    EXPECT_TRUE(AsideFiles(h.DataDir()).empty());
}

TEST(Progress, ASaveFileThatIsAFifoIsSetAsideWithoutWaitingOnIt) {
    Engine::Testing::Harness h;
    // Opening a FIFO for reading normally blocks until some process opens it for writing, so a
    // plain open of the save would hang the launch.
    ASSERT_EQ(::mkfifo(SavePath().c_str(), 0600), 0);
    LocalDataManager* manager = nullptr;
    ASSERT_TRUE(
        StorageTest::FinishesWithoutWaitingOn(SavePath(), [&] { manager = LocalDataManager::Instance(); }));
    EXPECT_EQ(manager->userData, UserData{});
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error, "it is a FIFO, not a regular file"), 1);
    EXPECT_EQ(AsideFiles(h.DataDir()).size(), 1u);
    // The FIFO has left the save's path, and a file with the new player's record has taken its
    // place.
    EXPECT_EQ(PersistenceTest::UserDataTextOf(SavePath()), PersistenceTest::kNewPlayerRecord);
    EXPECT_TRUE(manager->SaveLocalData());
}

struct UnreadableCase {
    const char* name;
    std::string bytes;
};

// Test listings name a case instead of dumping its bytes.
void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

// The case bytes are built before any test body runs, so the helpers that make them work without a
// live harness.
class UnreadableSave : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableSave, IsMovedAsideAndThePlayerStartsNew) {
    Engine::Testing::Harness h;
    const std::string bytes = GetParam().bytes;
    WriteSave(bytes);

    LocalDataManager* manager = LocalDataManager::Instance();
    EXPECT_EQ(manager->userData, UserData{});
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error, "moved it aside"), 1);

    // The damaged bytes are kept, under the old name plus a time stamp.
    std::vector<std::string> aside = AsideFiles(h.DataDir());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(PersistenceTest::ReadFile(aside[0]), bytes);
    // The log must name the new path, so the damaged save can be found again.
    EXPECT_TRUE(h.Log().Contains(aside[0]));

    // A fresh save is in place and progress is saved again from here on.
    EXPECT_EQ(PersistenceTest::UserDataTextOf(SavePath()), PersistenceTest::kNewPlayerRecord);
    CreateDataManager();
    h.Step();
    h.GetRuntime().SetPaused(true);
    EXPECT_EQ(PersistenceTest::UserDataTextOf(SavePath()), NewPlayerWithDefaultLocks());
}

// Half of a valid save, so it starts correctly and then breaks off.
std::string Truncated() {
    UserData u;
    u.coin = 5;
    std::string whole = SaveOf(u);
    return whole.substr(0, whole.size() / 2);
}

// The carrier itself is valid here, which puts the fault in the text inside it.
std::string CarrierWithText(const std::string& text) {
    return BinaryDataManager::Encode(text).bytes;
}

// The first two cases damage the file's bytes. The other two decode to JSON but fail further in:
// one has no data[0], the other holds text where coin needs a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSave,
    ::testing::Values(UnreadableCase{"Truncated", Truncated()},
                      UnreadableCase{"Garbage", std::string("\x07\x01not a save\n", 13)},
                      UnreadableCase{"ContainerWithoutRecord", CarrierWithText("{\"data\": []}")},
                      UnreadableCase{"RecordThatDoesNotParse",
                                     CarrierWithText("{\"data\": [\"{\\\"coin\\\": \\\"many\\\"}\"]}")}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(Progress, WithoutItsSettingsAssetProgressIsStillKept) {
    std::string content = (std::filesystem::temp_directory_path() / "borrik-persist-content-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so the string holds the real
    // folder path afterwards.
    ASSERT_NE(mkdtemp(content.data()), nullptr);
    {
        Engine::Testing::HarnessOptions options;
        options.contentDir = content;
        Engine::Testing::Harness h(options);
        LocalDataManager::Instance()->userData.coin = 4;
        // No DataManager is created in this test, yet the pause must still write coin 4. The
        // absent asset may cost a warning but not an error.
        h.GetRuntime().SetPaused(true);
        EXPECT_EQ(h.Log().Count(Engine::LogLevel::Warning, "'Data manager' not found"), 1);
        EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error), 0);
        EXPECT_NE(PersistenceTest::UserDataTextOf(SavePath()).find("\"coin\": 4"), std::string::npos);
    }
    std::filesystem::remove_all(content);
}

} // namespace
