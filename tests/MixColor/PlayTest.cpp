// The mix-colours game played with the pointer: right and wrong partners, the pouring distance, the
// lock while a flask pours, the colours each puzzle deals, the celebration count and the fairy.

#include "MixColorFixture.h"

#include <set>

namespace {

// Compares channel by channel, alpha included, with a small tolerance because the colours are
// results of float arithmetic.
void ExpectColor(Engine::Color got, Engine::Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-4) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4) << what;
}

TEST_F(MixColorTest, TheRightPartnerFillsTheGlassWithTheTargetAndTheNextPuzzleFollows) {
    Spawn();
    // Target() and Partner() look up the session's current staticColorId, so both are read before
    // the pour, while they still describe this puzzle.
    const Engine::Color target = Target();
    const int partner = Partner();
    Pour(Right());
    EXPECT_EQ(combines, 1);
    EXPECT_EQ(lastCombine.id, partner);
    h->Seconds(5);
    ExpectColor(Glass()->color, target, "the glass holds the target colour");
    EXPECT_NEAR(Glass()->GetTransform()->LocalScale().y, 1, 1e-4) << "and is full";
    EXPECT_EQ(completeMixes, 0);
    // 5 + 1.1 = 6.1 seconds after the drop, just past JudgedSeconds. The check before this line
    // and the one after it bracket the moment the puzzle ends.
    h->Seconds(1.1f);
    EXPECT_EQ(completeMixes, 1) << "six seconds after the drop the puzzle is over";
    EXPECT_NEAR(Glass()->GetTransform()->LocalScale().y, 0, 1e-4)
        << "the next puzzle starts with an empty glass";
    // The pour locks all the flasks, so the new puzzle has to unlock each of them, the one that
    // poured included.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Flask(i)->canDrag) << "flask " << i;
}

TEST_F(MixColorTest, AWrongPartnerShowsTheEvenBlendOfTheTwoColours) {
    Spawn();
    ColorFlask* wrong = Wrong();
    // Both source colours are saved before the pour, since the session and the flask may hold
    // other values once the puzzle moves on.
    const Engine::Color poured = wrong->LiquidColor();
    const Engine::Color fixed = Session()->currentColor;
    Pour(wrong);
    h->Seconds(5);
    ExpectColor(Glass()->color,
                {(poured.r + fixed.r) / 2, (poured.g + fixed.g) / 2, (poured.b + fixed.b) / 2,
                 (poured.a + fixed.a) / 2},
                "the blend of the poured and the fixed colour");
    EXPECT_NEAR(Glass()->GetTransform()->LocalScale().y, 1, 1e-4);
}

TEST_F(MixColorTest, AFlaskLetGoAtThreeUnitsPoursAndJustBeyondHopsHome) {
    // The limit of three units is inclusive: 3.0 still pours and 3.01 does not.
    struct Case {
        float distance;
        bool pours;
    } cases[] = {{2.5f, true}, {3.0f, true}, {3.01f, false}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("let go " + std::to_string(c.distance) + " from the spot");
        // Every distance gets a fresh harness and game. The counters belong to the fixture and
        // SetUp does not clear them, so combines is zeroed by hand.
        TearDown();
        combines = 0;
        SetUp();
        Spawn();
        ColorFlask* f = Flask(0);
        const Engine::Vector2 home = At(f);
        // Below the spot, towards the flasks' row, so the straight carry never passes over the spot.
        Carry(f, Where("MixSpot") + Engine::Vector2{0, -c.distance});
        // Carry steps one frame after the release, and the combine event must have been raised by
        // then. The 0.6 seconds that follow are for the hop home.
        EXPECT_EQ(combines, c.pours ? 1 : 0);
        h->Seconds(0.6f);
        if (!c.pours) {
            EXPECT_NEAR(Engine::Vector2::Distance(At(f), home), 0, 1e-3) << "back where it stood";
            EXPECT_TRUE(f->canDrag) << "and ready to be taken again";
        }
    }
}

TEST_F(MixColorTest, WhileAFlaskPoursNoFlaskCanBeTakenUntilThePuzzleIsOver) {
    Spawn();
    ColorFlask* first = Wrong();
    Pour(first);
    ColorFlask* other = nullptr;
    // Keeps the last flask that is not the pouring one; with three flasks there is always one to
    // find.
    for (int i = 0; i < 3; ++i)
        if (Flask(i) != first)
            other = Flask(i);
    const Engine::Vector2 home = At(other);
    // The pouring flask has already raised its own pick-up, so the count is compared with this
    // value and not with zero.
    const int holdsBefore = holds;
    // A flask that followed would end 2.5 units from home (1.5 across, 2 up). The position is
    // checked straight after the carry, with no time for a hop home to hide the move.
    Carry(other, home + Engine::Vector2{1.5f, 2});
    EXPECT_NEAR(Engine::Vector2::Distance(At(other), home), 0, 1e-3) << "the other flask does not follow";
    EXPECT_EQ(holds, holdsBefore);
    EXPECT_EQ(combines, 1);

    h->Seconds(JudgedSeconds + 0.1f);
    ASSERT_EQ(completeMixes, 1);
    // The flask that poured is home again and raises its pick-up once more.
    const Engine::Vector2 firstHome = first->startPos.XY();
    EXPECT_NEAR(Engine::Vector2::Distance(At(first), firstHome), 0, 1e-3);
    Carry(first, firstHome + Engine::Vector2{0.5f, 1}, /*release=*/false);
    EXPECT_EQ(holds, holdsBefore + 1);
    h->Release();
}

TEST_F(MixColorTest, EachPuzzleDealsThePartnerToOneFlaskAndNeverToTheOthers) {
    struct Case {
        const char* what;
        // Empty means the template's own colours stay in place.
        std::vector<int> idColor;
        bool distinct; // enough colours for every flask to differ
    } cases[] = {{"the template's six colours", {}, true}, {"only three colours", {0, 1, 2}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The colours are replaced before the session's first frame, so the first puzzle is
        // already dealt from them.
        Spawn([&](MixColorSession& s) {
            if (!c.idColor.empty())
                s.idColor = c.idColor;
        });
        for (int puzzle = 0; puzzle < 12; ++puzzle) {
            SCOPED_TRACE("puzzle " + std::to_string(puzzle));
            const int partner = Partner();
            // A multiset keeps two flasks of the same colour as two entries. Turning it into a set
            // below then shows a repeat as a size of 1 instead of 2.
            std::multiset<int> others;
            int partners = 0;
            for (int i = 0; i < 3; ++i) {
                if (Flask(i) == Right())
                    ++partners;
                else
                    others.insert(Flask(i)->id);
            }
            EXPECT_EQ(partners, 1);
            EXPECT_EQ(Right()->id, partner);
            EXPECT_EQ(others.count(partner), 0u) << "the partner's colour is on one flask only";
            if (c.distinct) {
                EXPECT_EQ(std::set<int>(others.begin(), others.end()).size(), 2u) << "no colour twice";
            }
            // Even puzzles are answered right and odd ones wrong. The third right answer falls on
            // puzzle 4 and the sixth on puzzle 10, so deals that follow a celebration are checked
            // as well.
            Answer(puzzle % 2 == 0);
        }
    }
}

TEST_F(MixColorTest, EveryThirdRightAnswerCelebratesAndWrongAnswersDoNotResetTheCount) {
    Spawn();
    const std::string friends = "Celebration/Friends";
    Answer(true);
    // A wrong answer between two right ones. If it reset the count, the pour below would be only
    // the second right answer and no friends would come.
    Answer(false);
    Answer(true);
    EXPECT_FALSE(Active(friends));
    Pour(Right()); // the third right answer
    // Samples at 2.9 and 3.1 seconds after the drop, either side of the three-second wait.
    h->Seconds(2.9f);
    EXPECT_FALSE(Active(friends)) << "the celebration waits three seconds";
    h->Seconds(0.2f);
    EXPECT_TRUE(Active(friends)) << "the friends come to cheer";
    h->Seconds(5.2f);
    EXPECT_FALSE(Active(friends)) << "after the confetti (no interstitial is ready) they are put away";
    EXPECT_EQ(Session()->adsCount, 0);
    h->Seconds(1);
    // The new count starts after the celebration: the wrong answer adds nothing, the next two
    // right ones make two, and the pour below completes the second three.
    Answer(false);
    Answer(true);
    Answer(true);
    EXPECT_FALSE(Active(friends));
    Pour(Right()); // the sixth
    h->Seconds(3.1f);
    EXPECT_TRUE(Active(friends));
}

TEST_F(MixColorTest, TheFairyShowsTheRightFlaskWhenTheChildHesitatesAndLeavesWhenAFlaskIsTaken) {
    Spawn();
    const std::string fairy = "Tutorial/Fairy";
    h->Seconds(7.9f);
    EXPECT_FALSE(Active(fairy)) << "not before eight seconds";
    // 7.9 + 4.2 = 12.1 seconds since the start, just past the longest hesitation.
    h->Seconds(4.2f);
    ASSERT_TRUE(Active(fairy)) << "at most twelve seconds of hesitation";
    // Even if she appears as late as twelve seconds, she arrives at 12 + 1 + 2 = 15, and this wait
    // ends at 15.2.
    h->Seconds(3.1f); // a second's wait and two of flight
    EXPECT_LT(Engine::Vector2::Distance(Where(fairy), Where("TutSpot")), 1e-3) << "she points at the spot";
    // Four units below the spot is outside the pouring distance, so the later release sends the
    // flask home instead of ending the puzzle.
    Carry(Wrong(), Where("MixSpot") + Engine::Vector2{0, -4}, /*release=*/false);
    EXPECT_FALSE(Active(fairy)) << "taking a flask sends her away";
    EXPECT_TRUE(Active("Marker")) << "and the mixing spot blinks";
    // The marker is sampled at about 0, 0.55 and 1.05 seconds after the pick-up and must be on,
    // off and on again.
    h->Seconds(0.55f);
    EXPECT_FALSE(Active("Marker"));
    h->Seconds(0.5f);
    EXPECT_TRUE(Active("Marker"));
    h->Release();
    h->Step();
    EXPECT_FALSE(Active("Marker")) << "letting go ends the blinking";
}

} // namespace

namespace {

TEST_F(MixColorTest, AFlaskHeldByASecondFingerWhenAnotherPoursGoesHome) {
    Spawn();
    ColorFlask* pourer = Right();
    ColorFlask* held = Wrong();
    const Engine::Vector2 home = At(held);
    // A second finger lifts a flask straight up, clear of the others, and keeps it there.
    h->Press(home, 1);
    // Six moves of 0.25 lift the flask 1.5 units, which satisfies the check for more than one unit
    // below. Pointer 1 stays down, leaving the default pointer free for Pour.
    for (int i = 1; i <= 6; ++i)
        h->Move(home + Engine::Vector2{0, 0.25f * static_cast<float>(i)}, 1);
    ASSERT_GT(Engine::Vector2::Distance(At(held), home), 1.0f);
    Pour(pourer); // the first finger pours the right partner
    EXPECT_EQ(combines, 1);
    // The held flask must go home while its finger is still down, so the pour itself has to end
    // the hold.
    h->Seconds(0.6f);
    EXPECT_NEAR(Engine::Vector2::Distance(At(held), home), 0, 1e-3) << "not left where the finger is";
    // The late release must neither move the flask again nor leave it marked as held.
    h->Release(1);
    h->Step();
    EXPECT_NEAR(Engine::Vector2::Distance(At(held), home), 0, 1e-3);
    EXPECT_FALSE(held->isHolding);
}

} // namespace
