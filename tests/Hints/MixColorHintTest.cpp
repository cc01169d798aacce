// The mix-colours game's idle hint, played by pointer input: the hand carries the right partner to
// the mixing spot, the flask's ghost waiting there; following it pours the right colour, and during
// the pour nothing is shown; the next puzzle's hint shows that puzzle's partner.

#include "Hints/HintWatch.h"
#include "MixColor/MixColorFixture.h"

using QFX::Tutorial::HintAction;

struct MixColorHintTest : MixColorTest {};

TEST_F(MixColorHintTest, TheHandCarriesTheRightPartnerToTheSpotPuzzleAfterPuzzle) {
    Spawn();
    HintWatch w{*h, root->GetComponent<QFX::Tutorial::IdleHint>()};
    ASSERT_NE(w.hint, nullptr);
    for (int puzzle = 0; puzzle < 3; ++puzzle) {
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds()) << "puzzle " << puzzle;
        EXPECT_EQ(w.Action().kind, HintAction::Kind::Drag);
        w.ExpectGoesFromTo(At(Right()), Where("MixSpot"));
        ASSERT_NE(w.hint->Ghost(), nullptr);
        EXPECT_LT(
            Engine::Vector2::Distance(w.hint->Ghost()->GetTransform()->Position().XY(), Where("MixSpot")),
            0.05f);
        EXPECT_GE(w.hint->Ghost()->GetTransform()->ChildCount(), 1) << "the flask's liquid comes along";

        w.Touch();
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
        const int partner = Partner();
        w.Follow();
        ASSERT_EQ(combines, puzzle + 1) << "following the hand poured nothing";
        EXPECT_EQ(lastCombine.id, partner) << "the hand carried a wrong flask";
        h->Seconds(JudgedSeconds - 0.5f);
        EXPECT_FALSE(w.Shown()) << "nothing to show while the flasks pour";
        h->Seconds(0.6f);
    }
}
