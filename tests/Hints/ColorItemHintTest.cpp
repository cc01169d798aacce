// The colour-the-items game's idle hint, played by pointer input: the hand taps the first-time
// guide's confirm button, then each card still covered, then in the quiz the card of the shown colour,
// and the gift box when one comes; a finger doing what the hand shows plays the game on.

#include "ColorItem/ColorItemFixture.h"
#include "Hints/HintWatch.h"

struct ColorItemHintTest : ColorItemTest {};

TEST_F(ColorItemHintTest, FollowingTheIdleHandConfirmsTheGuideRevealsTheCardsAnswersRightAndOpensTheGift) {
    Spawn();
    HintWatch w{*h, root->GetComponent<QFX::Tutorial::IdleHint>()};
    ASSERT_NE(w.hint, nullptr);

    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    w.Follow();
    h->Seconds(2.6f);
    ASSERT_EQ(tutsDone, 1) << "the hand did not show the guide's confirm button";

    for (int round = 1; round <= 3; ++round) {
        const int clicks = itemClicks;
        for (int card = 0; card < 3; ++card) {
            ASSERT_TRUE(w.AppearsAfterSixIdleSeconds()) << "round " << round << ", card " << card;
            w.Follow();
            h->Seconds(1.1f);
        }
        EXPECT_EQ(itemClicks, clicks + 3) << "the hand showed a card that was not covered";
        h->Seconds(QuizReady);
        ASSERT_TRUE(Session()->isRandom);
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds()) << "quiz " << round;
        EXPECT_LT(Engine::Vector2::Distance(
                      w.Hand(), Engine::Testing::Harness::CentreOf(*Card(RightCard())->GetGameObject())),
                  1.5f);
        w.Follow();
        EXPECT_FALSE(Session()->isRandom) << "the hand did not show the card of the shown colour";
        h->Seconds(NextPhaseReady);
    }

    ASSERT_TRUE(Active("GiftPanel"));
    h->Seconds(1);
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    w.Follow();
    EXPECT_EQ(gifts, 1);
}
