// The shipped content tables load whole and have the shapes and index correspondences the game
// relies on.

#include "Engine/Core/Log.h"
#include "Engine/Testing/Harness.h"
#include "Game/Script/Data/ContentTable.h"
#include "Game/Script/Data/SoundData.h"
#include "Game/Script/Manager/DataManager.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Each test runs against its own harness, which the fixture owns and builds before the test body.
// A test gets a manager from Data(), asks it to load a table, then checks sizes, indexes and
// entries. TearDown reads the harness log before the harness goes away, so a load that logs an
// error fails its test even when the shape checks pass.
class ContentTables : public ::testing::Test {
protected:
    // Steps the harness once after adding the component, so a test gets a manager that has already
    // been through a frame.
    DataManager* Data() {
        DataManager* d = Engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        h.Step();
        return d;
    }
    void TearDown() override { EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error), 0); }

    Engine::Testing::Harness h;
};

TEST_F(ContentTables, ClothesHaveOnePictureForEachLock) {
    DataManager* d = Data();
    d->LoadClothesData();
    ASSERT_TRUE(d->GetClothesData());
    // Picture i belongs to lock i, so the two lists must grow together; the fixed 19 below catches
    // both being changed at once.
    EXPECT_EQ(d->GetClothesData()->clothesSprite.size(), d->lockClothes.size());
    EXPECT_EQ(d->GetClothesData()->clothesSprite.size(), 19u);
    for (const auto& s : d->GetClothesData()->clothesSprite)
        EXPECT_TRUE(s);
}

TEST_F(ContentTables, BoatsAndDocksMatchBySevenFriendNumbers) {
    DataManager* d = Data();
    d->LoadBoatData();
    ASSERT_TRUE(d->GetBoatData());
    EXPECT_EQ(d->GetBoatData()->boatList.size(), 7u);
    EXPECT_EQ(d->GetBoatData()->bridgeSprite.size(), 7u);
    // The handle taken here is compared with the one after the second load, so it is the object
    // that must change, not its contents. The session table further down must do the opposite.
    auto before = d->GetBoatData();
    d->LoadBoatData(); // reloaded on every call
    EXPECT_NE(d->GetBoatData(), before);
}

TEST_F(ContentTables, PaletteSwatchesMatchColoursAndColourZeroIsBlank) {
    DataManager* d = Data();
    d->LoadColorPictureData();
    ASSERT_TRUE(d->GetColorPictureData());
    const ColorPictureData& p = *d->GetColorPictureData();
    // Index 0 is the blank, so more than one entry means there is at least one real colour.
    EXPECT_GT(p.colorList.size(), 1u);
    EXPECT_EQ(p.colorSpriteList.size(), p.colorList.size());
    EXPECT_EQ(p.colorList[0], (Engine::Color{1, 1, 1, 1}));
}

TEST_F(ContentTables, MixingTableIndexesItsColourLists) {
    DataManager* d = Data();
    d->LoadMixColorData();
    ASSERT_TRUE(d->GetMixColorData());
    const MixColorData& m = *d->GetMixColorData();
    EXPECT_EQ(m.firstColor.id.size(), m.firstColor.color.size());
    EXPECT_EQ(m.secondColor.id.size(), m.secondColor.color.size());
    const std::size_t rows = m.resultColor.id2.size();
    // With no rows the loop below would check nothing and pass, so the test stops here instead.
    ASSERT_GT(rows, 0u);
    EXPECT_EQ(m.resultColor.id1.size(), rows);
    EXPECT_EQ(m.resultColor.color.size(), rows);
    EXPECT_EQ(m.resultColor.hintColor.size(), rows);
    for (std::size_t r = 0; r < rows; ++r) {
        // Both ids index the second colour list, not the first. The cast also catches a negative
        // id: -1 becomes a huge unsigned number and fails the upper bound.
        EXPECT_LT(static_cast<std::size_t>(m.resultColor.id1[r]), m.secondColor.color.size());
        EXPECT_LT(static_cast<std::size_t>(m.resultColor.id2[r]), m.secondColor.color.size());
        // A row that mixes a colour with itself is not allowed.
        EXPECT_NE(m.resultColor.id1[r], m.resultColor.id2[r]);
    }
}

TEST_F(ContentTables, TablesLoadOnceUnlessAskedToReload) {
    DataManager* d = Data();
    d->LoadSessionData();
    auto first = d->GetSessionData();
    ASSERT_TRUE(first);
    d->LoadSessionData();
    EXPECT_EQ(d->GetSessionData(), first);
    d->LoadColorItemData();
    ASSERT_TRUE(d->GetColorItemData());
    for (const auto& item : d->GetColorItemData()->colorItem)
        EXPECT_EQ(item.itemSprite.size(), 3u); // one per card
}

TEST_F(ContentTables, SoundListsCoverEveryIndexPlayed) {
    // These two tables are loaded first because the colorMix and colorSound counts below are taken
    // from their sizes.
    DataManager* d = Data();
    d->LoadMixColorData();
    d->LoadColorItemData();
    auto sound = ContentTable::Load<SoundData>(SoundData::kAssetName);
    ASSERT_TRUE(sound);
    struct Need {
        const char* list;
        // A reference into the loaded table, so the table must outlive the needs list.
        const SoundData::Clips& clips;
        std::size_t count;
    };
    const Need needs[] = {
        {"bgm", sound->bgm, 5},
        {"sfx", sound->sfx, 6},
        {"characterSound", sound->characterSound, 9},
        {"sessionSound", sound->sessionSound, 6},
        {"cleanClassroomSfx", sound->cleanClassroomSfx, 1},
        {"cleanBathroomSfx", sound->cleanBathroomSfx, 4},
        {"boatSfx", sound->boatSfx, 2},
        {"mixColorSfx", sound->mixColorSfx, 4},
        {"colorMix", sound->colorMix, d->GetMixColorData()->resultColor.id2.size()},
        {"colorPictureSfx", sound->colorPictureSfx, 3},
        {"colorItemSfx", sound->colorItemSfx, 6},
        {"colorSound", sound->colorSound, d->GetColorItemData()->colorItem.size()},
        {"changeClothSfx", sound->changeClothSfx, 2},
    };
    for (const Need& n : needs) {
        SCOPED_TRACE(n.list);
        // The count is a minimum: spare clips are allowed, but the next check still refuses a null
        // one among them.
        EXPECT_GE(n.clips.size(), n.count);
        EXPECT_TRUE(std::all_of(n.clips.begin(), n.clips.end(), [](const auto& c) { return c != nullptr; }));
    }
}

TEST_F(ContentTables, AMissingTableLeavesTheFieldEmptyWithOneError) {
    auto missing = ContentTable::Load<SoundData>("NoSuchTable");
    EXPECT_FALSE(missing);
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error), 1);
    // The expected error has been counted, so it is cleared here; otherwise TearDown would find it
    // and fail the test.
    h.Log().Clear();
}

} // namespace
