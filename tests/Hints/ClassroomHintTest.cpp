// The classroom's idle hint, played by pointer input: after six idle seconds the hand carries each
// thing still lying about to its own spot (its ghost waiting there), and a finger doing what the hand
// shows puts the thing away; then the hand wipes each surface with the tool at hand.

#include "Classroom/ClassroomFixture.h"
#include "Hints/HintWatch.h"

using Engine::Vector2;
using QFX::Tutorial::HintAction;

struct ClassroomHintTest : ClassroomTest {
    QFX::Tutorial::IdleHint* Hint() { return root->GetComponent<QFX::Tutorial::IdleHint>(); }
};

TEST_F(ClassroomHintTest, NoHandDuringTheIntroThenEveryThingToItsSpotByFollowingTheHand) {
    HintWatch w{*h, Hint()};
    ASSERT_NE(w.hint, nullptr);
    h->Seconds(IntroSeconds);
    EXPECT_FALSE(w.Shown()) << "the intro is no time for a hint";

    CleanClassroomSession* s = Session();
    for (std::size_t i = 0; i < s->itemInteract.size(); ++i) {
        const std::string name = s->itemInteract[i]->GetGameObject()->Name();
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds()) << name;
        EXPECT_EQ(w.Action().kind, HintAction::Kind::Drag);
        EXPECT_EQ(w.Action().spot.Get(), s->itemTargetTrans[i].Get()) << name;
        ASSERT_NE(w.hint->Ghost(), nullptr);
        EXPECT_EQ(w.hint->Ghost()->GetTransform()->Parent(), s->itemTargetTrans[i].Get());
        w.ExpectGoesFromTo(Where(name), s->itemTargetTrans[i]->Position().XY());

        // A touch hides the hand and its ghost; the hand comes back, and following it lands the thing.
        w.Touch();
        EXPECT_FALSE(w.Shown());
        EXPECT_EQ(w.hint->Ghost(), nullptr);
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
        w.Follow();
        h->Seconds(0.6f);
        EXPECT_EQ(s->itemCount, static_cast<int>(i) + 1) << name << " did not land where the hand showed";
    }
}

TEST_F(ClassroomHintTest, TheHandWipesEachSurfaceWithTheToolAtHand) {
    HintWatch w{*h, Hint()};
    h->Seconds(IntroSeconds);
    PutEverythingAway();

    // The table: from the cloth, to and fro over the stain.
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    EXPECT_EQ(w.Action().kind, HintAction::Kind::Wipe);
    EXPECT_EQ(w.hint->Ghost(), nullptr) << "a wipe has no place to go";
    ASSERT_NE(w.hint->Carried(), nullptr) << "the cloth goes along with the hand";
    EXPECT_GE(w.StrokesOn(Session()->tableStainImage.Get()), 4);
    w.ExpectWipesOver(Where("Cloth"), Session()->tableStainImage.Get());
    WipeTable();
    EXPECT_FALSE(w.Shown());
    h->Seconds(2 + 0.2f + 1 + 1.6f);

    // The floor: the strokes are the vacuum's, so that its nozzle passes over the dirt.
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    EXPECT_GE(w.StrokesOn(Session()->floorDirt.Get(), TheVacuum()->GetOffset().XY()), 4);
    w.ExpectWipesOver(Where("Vacuum"), Session()->floorDirt.Get(), TheVacuum()->GetOffset().XY());
    VacuumFloor();
    h->Seconds(2 + 1.5f + 2 + 1 + 0.2f);

    // The board, with the view closed in on it.
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    EXPECT_GE(w.StrokesOn(Session()->boardStain.Get()), 4);
    w.ExpectWipesOver(Where("Brush"), Session()->boardStain.Get());
    BrushBoard();

    // The ending: nothing left to show.
    h->Seconds(8);
    EXPECT_FALSE(w.Shown());
    EXPECT_EQ(completions.size(), 1u);
}
