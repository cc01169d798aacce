/*
 * Tests SettingsStore, a typed key and value store kept as JSON in settings.json inside the folder
 * it is given. Setters change values in memory, Save or the destructor puts them on disk, and a
 * second store on the same folder reads them back on first access. The failure paths are pinned
 * down too: a failed save keeps its values, a damaged file is moved aside, and settings too large
 * to be read back are not written. LogCapture counts the error lines these cases produce.
 */
#include "Engine/Storage/SettingsStore.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Storage/TempFolder.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::SettingsStore;
using StorageTest::ReadText;
using StorageTest::TempFolder;
using StorageTest::WriteText;

TEST(SettingsStore, ValuesSurviveSaveAndReload) {
    TempFolder dir;
    const std::string tricky = "Vexa \"house\" ad\n\ttab \\ back-slash, ünïcödé 🐺";
    {
        // The block ends this store before the next one is made, so the file is the only thing the
        // two share.
        SettingsStore store(dir.path);
        store.SetInt("show_ads_count", 3);
        store.SetInt("min", std::numeric_limits<int>::min());
        // 0.1 has no exact binary form, so the exact comparison after the reload fails if the
        // saved text drops digits that a float needs.
        store.SetFloat("volume", 0.1f);
        // JSON has no number for NaN or infinity, so the store must write these two in some other
        // way that still parses and reads back as a float.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("-inf", -std::numeric_limits<float>::infinity());
        store.SetString("default_title_vexa", tricky);
        store.SetString("empty", "");
        ASSERT_TRUE(store.Save());
    }
    EXPECT_TRUE(nlohmann::json::parse(ReadText(dir / "settings.json")).is_object());

    SettingsStore reloaded(dir.path);
    EXPECT_EQ(reloaded.GetInt("show_ads_count"), 3);
    EXPECT_EQ(reloaded.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(reloaded.GetFloat("volume"), 0.1f);
    // NaN is not equal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(reloaded.GetFloat("nan")));
    EXPECT_EQ(reloaded.GetFloat("-inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(reloaded.GetString("default_title_vexa"), tricky);
    EXPECT_TRUE(reloaded.HasKey("empty"));
    EXPECT_EQ(reloaded.GetString("empty", "fallback"), "");
}

TEST(SettingsStore, GettersFallBackToTheDefaultForMissingKeysAndOtherTypes) {
    TempFolder dir;
    SettingsStore store(dir.path);
    store.SetString("text", "7");
    store.SetInt("count", 7);

    EXPECT_EQ(store.GetInt("missing", 42), 42);
    // Types are not converted: the text "7" is not read as the int 7, and below the int 7 is not
    // widened to 7.0. The caller's default comes back instead.
    EXPECT_EQ(store.GetInt("text", -1), -1);
    EXPECT_EQ(store.GetFloat("count", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("count", "none"), "none");

    // A setter of another type replaces the entry.
    store.SetFloat("count", 2.5f);
    EXPECT_EQ(store.GetInt("count", -1), -1);
    EXPECT_EQ(store.GetFloat("count"), 2.5f);
}

TEST(SettingsStore, DeletionsAreSaved) {
    TempFolder dir;
    {
        SettingsStore store(dir.path);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        ASSERT_TRUE(store.Save());
        // The file already holds "b" from the first Save, so the second one must take it out of
        // the file again.
        store.DeleteKey("b");
        EXPECT_FALSE(store.HasKey("b"));
        ASSERT_TRUE(store.Save());
    }
    {
        SettingsStore store(dir.path);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        // The store opened after this block must find none of the old keys, so an emptied store
        // has to be saved as well, not skipped for having nothing to write.
        store.DeleteAll();
        ASSERT_TRUE(store.Save());
    }
    SettingsStore store(dir.path);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
}

TEST(SettingsStore, ReadsTheFileOnFirstAccessNotAtConstruction) {
    TempFolder dir;
    SettingsStore store(dir.path);
    // Written after the store is built: a constructor that read the folder would have found no
    // file and missed the 5. The text also shows the file's layout, where each key maps to an
    // object with a type and a value.
    WriteText(dir / "settings.json", R"({"click_vexa_ads_count": {"type": "int", "value": 5}})");
    EXPECT_EQ(store.GetInt("click_vexa_ads_count"), 5);
}

TEST(SettingsStore, DestroyingTheStoreSavesWhatItHolds) {
    TempFolder dir;
    { SettingsStore(dir.path).SetInt("show_vexa_ads_count", 9); }
    // The store above was a temporary, destroyed at the end of its own statement, so its value is
    // on disk before this one reads.
    EXPECT_EQ(SettingsStore(dir.path).GetInt("show_vexa_ads_count"), 9);
}

TEST(SettingsStore, FailedSaveKeepsTheValuesForALaterSave) {
    TempFolder dir;
    std::string folder = dir / "data";
    // A regular file at the folder's path keeps the store from creating its folder, which makes
    // the save fail without any change of permissions.
    WriteText(folder, "a file where the folder should be");
    SettingsStore store(folder);
    store.SetString("default_url_vexa", "https://example.invalid/app");
    {
        LogCapture log;
        Engine::FileResult saved = store.Save();
        EXPECT_FALSE(saved);
        EXPECT_NE(saved.error.find(folder), std::string::npos) << saved.error;
        EXPECT_EQ(log.Count(LogLevel::Error, "Settings store"), 1);
    }
    // With the obstacle gone, the same store makes the folder itself and writes the value it still
    // holds.
    std::filesystem::remove(folder);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(SettingsStore(folder).GetString("default_url_vexa"), "https://example.invalid/app");
}

TEST(SettingsStore, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        const char* text;
        const char* why;
    };
    // The cases go from broken JSON, through JSON of the wrong shape, to values that do not fit
    // their type. 4294967296 is 2 to the power 32: cut down to 32 bits it would turn into 0
    // unnoticed, so the range must be checked first. The byte 0xff never occurs in UTF-8, and that
    // case uses an ordinary literal because a raw one would keep the escape as text.
    const Case cases[] = {
        {"truncated", R"({"a": {"type": "int", "val)", "parse error"},
        {"not an object", R"([1, 2, 3])", "not an object"},
        {"bare value", R"({"a": 3})", "entry \"a\""},
        {"int of text", R"({"a": {"type": "int", "value": "3"}})", "not an integer"},
        {"int too large", R"({"a": {"type": "int", "value": 4294967296}})", "out of the int range"},
        {"float of text", R"({"a": {"type": "float", "value": "fast"}})", "not a number"},
        {"unknown type", R"({"a": {"type": "bool", "value": true}})", "unknown type"},
        {"not UTF-8", "{\"a\": {\"type\": \"string\", \"value\": \"\xff\"}}", "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::string path = dir / "settings.json";
        WriteText(path, c.text);
        LogCapture log;
        SettingsStore store(dir.path);
        // HasKey is the first access, so the file is read, refused and moved aside within this
        // call.
        EXPECT_FALSE(store.HasKey("a"));
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0].text;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(line.find(path), std::string::npos) << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;

        // The damaged file is kept beside the store, untouched, and the next save starts afresh.
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path))
            kept.push_back(entry.path().string());
        // One entry only: keeping a copy and leaving the original in place would show up as two.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadText(kept[0]), c.text);
        store.SetInt("b", 1);
        ASSERT_TRUE(store.Save());
        // `store` is still alive here, so this reads what Save wrote and not what the destructor
        // would write.
        EXPECT_EQ(SettingsStore(dir.path).GetInt("b"), 1);
    }
}

TEST(SettingsStore, SettingsTooLargeToReadBackAreNotSavedAndTheFileStays) {
    TempFolder dir;
    SettingsStore store(dir.path);
    store.SetInt("show_ads_count", 3);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadText(dir / "settings.json");

    // The value alone is as long as the limit, so with its key, quotes and the other entry the
    // JSON text is sure to exceed it.
    store.SetString("default_title_vexa", std::string(SettingsStore::MaxFileBytes, 'x'));
    // Starts after the good save and, being declared later than `store`, ends before it is
    // destroyed. A save from that destructor therefore cannot add to the count.
    LogCapture log;
    Engine::FileResult saved = store.Save();
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.error.find(dir / "settings.json"), std::string::npos) << saved.error;
    EXPECT_NE(saved.error.find("limit of " + std::to_string(SettingsStore::MaxFileBytes)), std::string::npos)
        << saved.error;
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(ReadText(dir / "settings.json"), before);

    SettingsStore reloaded(dir.path);
    EXPECT_EQ(reloaded.GetInt("show_ads_count"), 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the kept file reads back";
}
