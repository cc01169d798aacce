// The dressing game's idle hint, played by pointer input: the hand taps a free piece in full view
// and keeps on it while its list runs; tapping where the hand is puts the piece on Borrik, and the
// next hint shows a piece he has not worn yet. Locked pieces are never shown (a video or coins open
// them: not a thing to nudge a child towards).

#include "ChangeClothes/ChangeClothesFixture.h"
#include "Engine/Runtime/Runtime.h"
#include "Game/Script/Panel/BuyClothPanel.h"
#include "Game/Scripts/Item/HeartButton.h"
#include "Hints/HintWatch.h"

#include <cmath>
#include <set>

struct ChangeClothesHintTest : ChangeClothesTest {};

TEST_F(ChangeClothesHintTest, TappingWhereTheHandIsPutsOnANewFreePieceEachTime) {
    Spawn();
    HintWatch w{*h, root->GetComponent<QFX::Tutorial::IdleHint>()};
    ASSERT_NE(w.hint, nullptr);
    std::set<int> seen;
    for (int round = 0; round < 4; ++round) {
        // Most pieces are locked: the hand waits until a free one runs into full view.
        w.Touch();
        h->Seconds(5.8f);
        EXPECT_FALSE(w.Shown()) << "the hand came before six idle seconds";
        for (int frame = 0; frame < 4 * 60 && !w.Shown(); ++frame)
            h->Step();
        const bool came = w.Shown();
        ASSERT_TRUE(came) << "round " << round;
        ASSERT_NE(w.Action().follow.Get(), nullptr);
        DressChoose* piece = w.Action().follow->GetGameObject()->GetComponent<DressChoose>();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(Record().dataClothes[static_cast<std::size_t>(piece->id)], 0) << "a locked piece";
        // The list runs on and the hand stays on the piece it shows.
        const Vector2 was = Centre(piece);
        for (int frame = 0; frame < 20 && w.Shown(); ++frame) {
            h->Step();
            piece = w.Action().follow->GetGameObject()->GetComponent<DressChoose>();
            ASSERT_LT(Engine::Vector2::Distance(w.Hand(), Centre(piece)), 0.05f) << "frame " << frame;
        }
        EXPECT_GT(Engine::Vector2::Distance(was, Centre(piece)), 0.02f) << "the list was expected to run";
        if (!w.Shown())
            continue; // the piece ran out of view: the next round waits for another
        h->Tap(w.Hand());
        h->Step();

        ASSERT_FALSE(worn.empty());
        EXPECT_EQ(worn.back(), piece->id) << "tapping where the hand was did not put the piece on";
        EXPECT_TRUE(seen.insert(piece->id).second) << "the hand showed a piece already worn";
    }
}

TEST_F(ChangeClothesHintTest, NoHandWhileTheShopOfferCoversTheGameAndBackSixSecondsAfterItCloses) {
    Spawn();
    HintWatch w{*h, root->GetComponent<QFX::Tutorial::IdleHint>()};
    // A heart-marked piece in full view, tapped on its heart.
    HeartButton* heart = nullptr;
    for (int frame = 0; frame < 10 * 60 && !heart; ++frame, h->Step())
        for (HeartButton* candidate : root->GetComponentsInChildren<HeartButton>())
            if (std::abs(Centre(candidate->heartButton.Get()).y) < 3)
                heart = candidate;
    ASSERT_NE(heart, nullptr);
    h->Tap(Centre(heart->heartButton.Get()));
    h->Step(2);
    BuyClothPanel* offer = Engine::Runtime::Current().Scenes().FindFirstObjectOfType<BuyClothPanel>(false);
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->GetGameObject()->ActiveInHierarchy());
    h->Seconds(10);
    EXPECT_FALSE(w.Shown()) << "the hand came over the shop offer";

    h->Tap(Centre(offer->cancelButton.Get()));
    h->Seconds(1);
    ASSERT_FALSE(offer->GetGameObject()->ActiveInHierarchy());
    h->Seconds(4.5f);
    EXPECT_FALSE(w.Shown());
    for (int frame = 0; frame < 4 * 60 && !w.Shown(); ++frame)
        h->Step();
    EXPECT_TRUE(w.Shown());
}
