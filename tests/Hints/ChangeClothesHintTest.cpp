// The dressing game's idle hint, played by pointer input: the hand taps a free piece in full view
// and keeps on it while its list runs; tapping where the hand is puts the piece on Borrik, and the
// next hint shows a piece he has not worn yet. Locked pieces are never shown (a video or coins open
// them: not a thing to nudge a child towards).

#include "ChangeClothes/ChangeClothesFixture.h"
#include "Hints/HintWatch.h"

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
