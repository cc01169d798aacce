// Dressing Borrik by pointer: taps and drops from each list, locked pieces, unlocking for good.

#include "ChangeClothesFixture.h"
#include "Game/Script/Panel/BuyClothPanel.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"

namespace {

// Ids run on from list to list: 0 to 5, 6 to 11 and 12 to 18. `first` is the id at which the
// current list begins, and a piece's Order() is its place within that list, so the third list's
// piece of order 4 has id 12 + 4 = 16.
TEST_F(ChangeClothesTest, TheListsHoldTheNineteenPiecesInOrderWithALockOnEachLockedOne) {
    Spawn();
    const int sizes[3] = {6, 6, 7};
    int first = 0;
    for (int l = 0; l < 3; ++l) {
        Engine::RectTransform* mask = List(l)->MaskTrans();
        ASSERT_EQ(mask->ChildCount(), sizes[l]);
        for (int k = 0; k < sizes[l]; ++k) {
            DressChoose* d = mask->GetChild(k)->GetGameObject()->GetComponent<DressChoose>();
            // Checked against the piece's own Order() and not against k, its present place under
            // the mask.
            EXPECT_EQ(d->id, first + d->Order());
            // In the record 1 means locked and 0 open. Dragging and the mark on the piece both
            // have to agree with it.
            const bool locked = Record().dataClothes[static_cast<std::size_t>(d->id)] == 1;
            EXPECT_EQ(d->canDrag, !locked) << "piece " << d->id;
            const bool marked = d->GetGameObject()->GetComponentInChildren<LockButton>(true) ||
                                d->GetGameObject()->GetComponentInChildren<HeartButton>(true);
            EXPECT_EQ(marked, locked) << "piece " << d->id;
        }
        first += sizes[l];
    }
    // The heart-marked pieces are the priced ones; the other locked pieces wait for a video.
    for (int id : {5, 11, 18}) {
        HeartButton* heart = Piece(id)->GetGameObject()->GetComponentInChildren<HeartButton>(true);
        ASSERT_NE(heart, nullptr) << "piece " << id;
        EXPECT_EQ(heart->id, id);
        EXPECT_GT(heart->cost, 0);
    }
    EXPECT_EQ(Piece(3)->GetGameObject()->GetComponentInChildren<LockButton>(true)->id, 3);
}

TEST_F(ChangeClothesTest, TappingAFreePieceOfEachListPutsItOnAndBorrikCheers) {
    Spawn();
    for (int l = 0; l < 3; ++l) {
        DressChoose* piece = ShowingPiece(l, false);
        ASSERT_NE(piece, nullptr);
        worn.clear();
        // The centre is read right before the tap because the lists keep moving; a position kept
        // from earlier could miss the piece.
        h->Tap(Centre(piece));
        h->Step();
        // Comparing the whole list of ids also catches a change that is sent twice. It was cleared
        // before the tap, so nothing from the previous list counts.
        EXPECT_EQ(worn, std::vector<int>{piece->id}) << "one tap, one change, list " << l;
        EXPECT_EQ(Skin(), piece->id + 1);
        EXPECT_EQ(Session()->character->animState, CharacterAnimation::AnimState::Special) << "he cheers";
        h->Seconds(1.2f);
    }
}

struct DropCase {
    const char* name;
    Engine::Vector2 offset; // from Borrik's feet
    bool worn;
};

class DropTest : public ChangeClothesTest, public testing::WithParamInterface<DropCase> {};

// One session serves all three lists, so Borrik may still wear the piece of the list before. That
// is why a missed drop is compared with `before` and not with his own skin 0.
TEST_P(DropTest, APieceLetGoOnBorrikIsWornAndElsewhereGoesBackIntoItsList) {
    Spawn();
    for (int l = 0; l < 3; ++l) {
        DressChoose* piece = ShowingPiece(l, false);
        ASSERT_NE(piece, nullptr);
        const int before = Skin();
        worn.clear();
        PullTo(piece, {Feet.x + GetParam().offset.x, Feet.y + GetParam().offset.y});
        // While it is carried, a piece hangs under the list itself, and at rest under the list's
        // mask. Without this check, a pull that never took hold would look like a piece that had
        // gone back.
        ASSERT_EQ(piece->GetTransform()->Parent(), List(l)->GetTransform()) << "pulled out of list " << l;
        h->Release();
        h->Step();
        EXPECT_EQ(piece->GetTransform()->Parent(), List(l)->MaskTrans()) << "back in its list";
        if (GetParam().worn) {
            EXPECT_EQ(worn, std::vector<int>{piece->id});
            EXPECT_EQ(Skin(), piece->id + 1);
        } else {
            EXPECT_TRUE(worn.empty());
            EXPECT_EQ(Skin(), before);
        }
        h->Seconds(1.2f);
    }
}

// Offsets are added to the feet at (2, -4), so the chest drop lands at (2, -1.5). The two reach
// cases, at y 0.95 and 1.05, pin the limit between 4.95 and 5.05 units from the feet; the far one
// lands at (0.5, 4), about 8.1 units away.
INSTANTIATE_TEST_SUITE_P(Places, DropTest,
                         testing::Values(DropCase{"OnHisChest", {0, 2.5f}, true},
                                         DropCase{"JustInsideTheReach", {0, 4.95f}, true},
                                         DropCase{"JustOutsideTheReach", {0, 5.05f}, false},
                                         DropCase{"FarAway", {-1.5f, 8}, false}),
                         [](const testing::TestParamInfo<DropCase>& info) {
                             // This becomes part of the test's name, where GoogleTest takes no
                             // spaces, so the case names are written as one word.
                             return std::string(info.param.name);
                         });

TEST_F(ChangeClothesTest, ALockedPieceIgnoresTapsAndDropsAndItsLockWithNoVideoShowsTheNotice) {
    Spawn();
    // Piece 3 belongs to the first list, which holds ids 0 to 5, so list 0 is where it has to
    // return at the end.
    DressChoose* piece = Piece(3);
    h->Seconds(0.1f);
    // Wait until the locked hat is in full view.
    for (int i = 0; i < 600 && std::abs(piece->GetTransform()->Position().y) > 2.5f; ++i)
        h->Step();
    h->Tap(Centre(piece));
    h->Step(2);
    EXPECT_TRUE(worn.empty());
    EXPECT_EQ(Skin(), 0);
    Engine::GameObject* notice = h->Find("HUDSystem/NoAdsPanel");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->ActiveSelf()) << "no video: the notice says so";
    h->Seconds(2.5f);

    // Dragged by its lock onto Borrik: nothing is worn and the piece goes home.
    PullTo(piece, {Feet.x, Feet.y + 2});
    h->Release();
    h->Step();
    EXPECT_TRUE(worn.empty());
    EXPECT_EQ(piece->GetTransform()->Parent(), List(0)->MaskTrans());
    EXPECT_EQ(Record().dataClothes[3], 1);
}

TEST_F(ChangeClothesTest, AVideoUnlockOpensThePieceForGoodPutsItOnAndRestartsTheLists) {
    Spawn();
    // Lets the lists scroll on from their start. Otherwise finding order 0 in first place at the
    // end would not show that they began again.
    h->Seconds(4);
    // VideoReward returns a function, and the second pair of brackets calls it at once.
    LockButton::VideoReward(9, ItemType::Object)(); // what the ads front calls once the video is earned
    h->Step();
    EXPECT_EQ(Record().dataClothes[9], 0);
    EXPECT_EQ(Skin(), 10) << "put on at once";
    // The record and the skin change within a frame, but the lists take a little longer to
    // rebuild. The pieces are looked up again after this wait, since pointers to the old ones
    // would no longer be valid.
    h->Seconds(0.2f);
    ASSERT_NE(Piece(9), nullptr);
    EXPECT_TRUE(Piece(9)->canDrag);
    EXPECT_EQ(Piece(9)->GetGameObject()->GetComponentInChildren<LockButton>(true), nullptr);
    EXPECT_EQ(Pieces().size(), 19u) << "the old pieces are gone, one set rebuilt";
    for (int l = 0; l < 3; ++l)
        EXPECT_EQ(List(l)->MaskTrans()->GetChild(0)->GetGameObject()->GetComponent<DressChoose>()->Order(), 0)
            << "list " << l << " starts again from its first piece";

    // The record belongs to LocalDataManager and not to the session, so the unlock has to be there
    // for a session spawned afterwards.
    Leave();
    Spawn();
    EXPECT_TRUE(Piece(9)->canDrag) << "still open in a new game";
    EXPECT_EQ(Piece(9)->GetGameObject()->GetComponentInChildren<LockButton>(true), nullptr);
}

struct LateCase {
    const char* name;
    float leaveAfter; // seconds after the reward; negative: the session is gone before it
};

class LateUnlockTest : public ChangeClothesTest, public testing::WithParamInterface<LateCase> {};

// The reward is made while the session is alive and may be called after it has been destroyed. It
// must still write the unlock to the record without touching the session that is gone.
TEST_P(LateUnlockTest, AnUnlockThatOutlivesTheSessionIsKeptAndBreaksNothing) {
    Spawn();
    auto reward = LockButton::VideoReward(16, ItemType::Object);
    if (GetParam().leaveAfter < 0) {
        Leave();
        reward();
    } else {
        reward();
        // At 0.05 seconds the rebuild started by the reward is still under way when the session is
        // destroyed.
        h->Seconds(GetParam().leaveAfter);
        Leave();
    }
    // Gives any work left over from the reward time to come due with no session there, before a
    // new one is spawned.
    h->Seconds(0.5f);
    EXPECT_EQ(Record().dataClothes[16], 0);
    Spawn();
    EXPECT_TRUE(Piece(16)->canDrag);
    EXPECT_EQ(Pieces().size(), 19u);
}

INSTANTIATE_TEST_SUITE_P(Moments, LateUnlockTest,
                         testing::Values(LateCase{"VideoEndsAfterTheSessionIsGone", -1},
                                         LateCase{"SessionLeftWhileTheListsRebuild", 0.05f}),
                         [](const testing::TestParamInfo<LateCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ChangeClothesTest, AClothesRecordShorterThanTheTableLocksTheUnknownPiecesAndKeepsTheirUnlock) {
    // Cut down before Spawn, because the session fills the record up to 19 entries as it starts.
    // Entries 0 to 9 stay as they were; 10 to 18 are added as 1, locked.
    Record().dataClothes.resize(10); // a record written when there were fewer pieces
    Spawn();
    ASSERT_EQ(Record().dataClothes.size(), 19u);
    for (int id = 10; id < 19; ++id) {
        EXPECT_EQ(Record().dataClothes[static_cast<std::size_t>(id)], 1) << "piece " << id;
        EXPECT_FALSE(Piece(id)->canDrag) << "piece " << id;
    }
    EXPECT_EQ(Pieces().size(), 19u);
    // Id 13 lies beyond the ten entries the record had, so this unlock depends on the record
    // having been lengthened first.
    LockButton::VideoReward(13, ItemType::Object)();
    h->Seconds(0.2f);
    EXPECT_EQ(Record().dataClothes[13], 0);
    EXPECT_TRUE(Piece(13)->canDrag);
}

TEST_F(ChangeClothesTest, AHeartMarkedPieceIsBoughtWithCoinsAndOpensForGood) {
    Spawn();
    // Twelve coins have to cover the piece's cost; with fewer than the cost there would be no
    // purchase to check.
    Record().coin = 12;
    HeartButton* heart = Piece(5)->GetGameObject()->GetComponentInChildren<HeartButton>(true);
    ASSERT_NE(heart, nullptr);
    // Copied now, because buying rebuilds the lists and destroys this heart along with its piece.
    const int cost = heart->cost;
    heart->OnHeartClick(); // where the heart sits on the moving belt is not the point here
    h->Step();
    h->TapObject("HUDSystem/BuyClothPanel/Window/BuyButton");
    h->Seconds(0.3f);
    EXPECT_EQ(Record().coin, 12 - cost);
    EXPECT_EQ(Record().dataClothes[5], 0);
    // Found again by id: the piece bought is a new object after the rebuild, now without its
    // heart.
    ASSERT_NE(Piece(5), nullptr);
    EXPECT_TRUE(Piece(5)->canDrag);
    EXPECT_EQ(Piece(5)->GetGameObject()->GetComponentInChildren<HeartButton>(true), nullptr);
}

} // namespace
