// The colour-the-items game played with the pointer: the tutorial, the learning taps, the quiz with
// its shuffled cards of three different colours, right and wrong answers, and the fairy's hint.

#include "ColorItemFixture.h"

#include <set>

namespace {

// Checks that the guide shields the game in two ways: it catches taps aimed at the cards beneath
// it, and taps on its own cards do not advance the session.
TEST_F(ColorItemTest, TapsBeforeTheTutorialIsConfirmedDoNotCountAndConfirmingStartsTheGame) {
    Spawn();
    ASSERT_TRUE(Active("Tutorial"));
    // The guide covers the game: a tap on a card lands on the guide.
    TapCard(0);
    EXPECT_EQ(itemClicks, 0) << "the game's card is not tapped through the guide";
    EXPECT_TRUE(Card(0)->canClick);
    h->Seconds(0.5f);
    // The guide's own cards show their thing when tapped, but the game counts nothing.
    for (int i = 0; i < 3; ++i) {
        // The guide's cards send the same click event as the game's, so the fixture counts three
        // clicks here; it is the session that has to disregard them.
        h->TapObject(prefix + "Tutorial/Window/Cards/Card_" + std::to_string(i));
        h->Seconds(1.1f);
    }
    EXPECT_EQ(itemClicks, 3);
    // By now 5.8 s have passed since the last guide tap, well beyond the 2 s after which a quiz
    // would have come.
    h->Seconds(QuizReady);
    EXPECT_FALSE(Session()->isRandom) << "no quiz from the guide's taps";

    ConfirmTutorial();
    EXPECT_EQ(tutsDone, 1);
    EXPECT_FALSE(Active("Tutorial"));
    Learn();
    EXPECT_TRUE(Session()->isRandom) << "three taps after the guide start the quiz";
}

TEST_F(ColorItemTest, LearningShowsTheThreeThingsOfTheShownColourAndThreeTapsStartTheQuiz) {
    Spawn();
    ConfirmTutorial();
    ColorItemSession* s = Session();
    const int color = s->currentColor;
    // The number is used as an index below, and a negative one would turn into a huge unsigned
    // value.
    ASSERT_GE(color, 0);
    EXPECT_EQ(s->colorImage->sprite,
              s->colorItemData->colorItem[static_cast<std::size_t>(color)].colorSprite);
    for (int i = 0; i < 3; ++i) {
        // A hidden card already carries its picture and is merely tinted dark, which is why its
        // colour can be read before it is tapped.
        EXPECT_EQ(ColorShown(i), color) << "card " << i;
        // While learning, card i shows the colour's picture i in the order of the data; shuffling
        // belongs to the quiz.
        EXPECT_EQ(Card(i)->itemImage->sprite, s->colorItemData->colorItem[static_cast<std::size_t>(color)]
                                                  .itemSprite[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(Revealed(i)) << "hidden until tapped";
    }
    Learn();
    ASSERT_TRUE(s->isRandom);
    EXPECT_EQ(s->currentColor, color) << "the quiz asks for the colour just learnt";
    EXPECT_EQ(ColorShown(RightCard()), color);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Card(i)->canClick) << "card " << i << " takes a tap once it has landed";
}

TEST_F(ColorItemTest, ATapBlocksTheOtherCardsForASecondAndARevealedCardCountsOnce) {
    Spawn();
    ConfirmTutorial();
    TapCard(0);
    // No wait comes between the two taps, so this one falls within the first card's one-second
    // block.
    TapCard(1);
    EXPECT_EQ(itemClicks, 1) << "the second card was blocked";
    // The reveal fades the tint up from startColor, so straight after the tap the card may be
    // fully lit or just brighter than it began.
    EXPECT_TRUE(Revealed(0) || Tint(0).r > Card(0)->startColor.r);
    h->Seconds(1.1f);
    TapCard(0);
    EXPECT_EQ(itemClicks, 1) << "a revealed card takes no second tap";
    TapCard(1);
    EXPECT_EQ(itemClicks, 2);
    h->Seconds(1.1f);
    // Four taps were made but two counted: one was blocked and one hit a card already revealed.
    // The quiz needs the third card as well.
    EXPECT_EQ(Session()->countItem, 2);
    EXPECT_FALSE(Session()->isRandom);
}

TEST_F(ColorItemTest, QuizCardsAlwaysShowThreeDifferentColoursAndOnlyTheTargetShowsTheShownOne) {
    struct Case {
        const char* label;
        // An empty list keeps the template's own colours. The last case has eight entries but just
        // the three colours 0, 1 and 4, so repeats must not lead to two cards of one colour.
        std::vector<int> indexList;
    } cases[] = {{"the template's colours", {}},
                 {"exactly three colours", {2, 5, 7}},
                 {"repeated numbers", {0, 0, 0, 1, 1, 4, 4, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        Spawn([&c](ColorItemSession& s) {
            if (!c.indexList.empty())
                s.indexList = c.indexList;
        });
        ConfirmTutorial();
        std::set<int> learnt;
        // Eight rounds include the third and sixth right answers, whose gifts have to be opened or
        // they would cover the cards of the next round.
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // Read before answering, because the right answer moves the session on to another
            // colour.
            const int color = Session()->currentColor;
            learnt.insert(color);
            Learn();
            std::set<int> shown;
            for (int i = 0; i < 3; ++i) {
                shown.insert(ColorShown(i));
                // The comparison works both ways: the target must show the asked colour, and the
                // other two cards must not.
                EXPECT_EQ(ColorShown(i) == color, i == RightCard()) << "card " << i;
            }
            // A repeated colour collapses in the set: cards showing 2, 5 and 5 would leave a size
            // of 2.
            EXPECT_EQ(shown.size(), 3u) << "three different colours";
            AnswerRight();
            EXPECT_NE(Session()->currentColor, color) << "the next phase learns a new colour";
            OpenGiftIfShown();
        }
        // Avoiding the previous colour could still mean swapping between two. With a list of
        // exactly three, this demands that each of them gets its turn.
        EXPECT_GE(learnt.size(), 3u);
    }
}

TEST_F(ColorItemTest, AWrongCardMakesPelkoSadAndStaysRevealedWhileTheQuizGoesOn) {
    Spawn();
    ConfirmTutorial();
    Learn();
    // The card after the target, wrapping round: target 2 gives card 0. It is kept in a variable
    // because the target changes with the next quiz.
    const int wrong = WrongCard();
    TapCard(wrong);
    // Waits out the one-second block, so that the refused tap below is due to the card itself.
    h->Seconds(1.1f);
    EXPECT_TRUE(Session()->isRandom) << "still the quiz";
    EXPECT_EQ(Session()->adsCount, 0);
    EXPECT_FALSE(Card(wrong)->canClick);
    const int clicks = itemClicks;
    TapCard(wrong);
    EXPECT_EQ(itemClicks, clicks) << "the wrong card takes no more taps";
    const int color = Session()->currentColor;
    // The quiz ends at the tap itself, while the new cards are dealt seconds later. The checks
    // that follow cover that gap.
    TapCard(RightCard());
    EXPECT_FALSE(Session()->isRandom);
    EXPECT_EQ(Session()->adsCount, 1);
    // Until the next phase deals its cards, the last quiz card counts for nothing.
    h->Seconds(1.1f);
    // If one of these taps counted, the new phase would open with countItem above 0 and its quiz
    // would start before all three cards were seen.
    for (int i = 0; i < 3; ++i)
        TapCard(i);
    h->Seconds(NextPhaseReady);
    EXPECT_NE(Session()->currentColor, color);
    EXPECT_EQ(Session()->countItem, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Revealed(i)) << "card " << i << " of the new phase is hidden";
}

TEST_F(ColorItemTest, TheFairyPointsAtTheCardOfTheShownColourAfterFiveSecondsEveryQuiz) {
    Spawn();
    ConfirmTutorial();
    // The same object is hidden and shown again, so one pointer serves all rounds.
    Engine::GameObject* fairy = Object("Fairy/Fairy");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Learn();
        // The cards landed about 2.6 s before; the fairy comes 5 s after the hop began.
        h->Seconds(1.5f);
        EXPECT_FALSE(fairy->ActiveSelf()) << "not before five seconds";
        // Counted from the start of the quiz, Learn ends near 2.7 s and the check above falls at
        // 4.2 s. This wait leads to 8.2 s: she appears at 5, sets off at 6, arrives at 8 and stays
        // until 10.
        h->Seconds(4); // she appears, flies for 2 s after 1 s and points
        ASSERT_TRUE(fairy->ActiveSelf());
        const Engine::Vector3 at = fairy->GetTransform()->Position();
        const int right = RightCard();
        ASSERT_EQ(ColorShown(right), Session()->currentColor);
        for (int i = 0; i < 3; ++i) {
            // The two limits lie far apart, so a fairy stopping between cards fails as surely as
            // one at the wrong card.
            const float d = Engine::Vector3::Distance(at, Card(i)->GetTransform()->Position());
            if (i == right)
                EXPECT_LT(d, 0.05f) << "she points at the right card";
            else
                EXPECT_GT(d, 1.0f) << "and never at card " << i;
        }
        if (round == 0) {
            // She points for 2 s, goes, and comes back 5 s later to the same card.
            h->Seconds(2.1f);
            EXPECT_FALSE(fairy->ActiveSelf());
            // Five seconds away, one before she sets off and two of flight bring her back to the
            // card.
            h->Seconds(5 + 3);
            ASSERT_TRUE(fairy->ActiveSelf());
            EXPECT_LT(Engine::Vector3::Distance(fairy->GetTransform()->Position(),
                                                Card(right)->GetTransform()->Position()),
                      0.05f);
        }
        AnswerRight();
        EXPECT_FALSE(fairy->ActiveSelf()) << "a right answer sends her away";
        OpenGiftIfShown();
    }
}

TEST_F(ColorItemTest, TheGuidesHandTapsEachOfItsCardsInTurnThenTheyGoDarkAndItStartsOver) {
    Spawn(); // 0.2 s in
    // Looks under the guide's window; the fixture's Card(i) would find the game's own cards, which
    // stay dark here.
    auto card = [this](int i) {
        return Object("Tutorial/Window/Cards/Card_" + std::to_string(i))->GetComponent<PictureItem>();
    };
    auto shown = [&card](int i) { return card(i)->itemImage->color.r > 0.99f; };
    Engine::Transform* hand = Object("Tutorial/Window/Hand")->GetTransform();
    // The checks fall at 2.5, 3.3, 5.3, 8.3 and 9.3 s after the spawn. They follow one loop of the
    // hand and the start of the next, so a change to the guide's timing shifts them all.
    h->Seconds(2.3f);
    EXPECT_LT(Engine::Vector3::Distance(hand->Position(),
                                        card(0)->GetTransform()->Position() + ColorItemTut::HandOffset),
              1e-3)
        << "the hand taps just below the first card";
    h->Seconds(0.8f);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    h->Seconds(2);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(2));
    h->Seconds(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(shown(i)) << "after the last card all go dark: card " << i;
    h->Seconds(1);
    EXPECT_TRUE(shown(0)) << "and the hand starts over";
    // The hand lights the cards without sending the click event, unlike a real tap on the same
    // cards.
    EXPECT_EQ(itemClicks, 0) << "the hand's taps are not the child's";
}

} // namespace
