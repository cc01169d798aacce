// The whole bathroom game played by pointer input: each chore brings the next tool in, and the
// end raises one OnCompleteSession named "Clean_Bathroom". Surfaces beyond the last start nothing.

#include "BathroomFixture.h"

using Engine::Vector2;

// All checks run in one continuous game: each chore presses its tool where the previous chore left
// it waiting, so the order of the calls cannot change.
TEST_F(BathroomTest, PlayedThroughEachChoreLeadsToTheNextAndTheEndCompletesOnce) {
    Spawn();
    EXPECT_FALSE(TheBroom()->canMove) << "the broom waits for the intro";
    h->Seconds(IntroSeconds);
    EXPECT_FALSE(Object("Borrik/Borrik")->ActiveSelf()) << "Borrik has walked off";
    EXPECT_NEAR(Where("Broom").x, 2, 1e-3);
    ASSERT_TRUE(TheBroom()->canMove);

    SweepFloor();
    EXPECT_EQ(scratchDone, 1);
    EXPECT_EQ(Session()->cleanCount, 1);
    EXPECT_FALSE(TheBroom()->canMove);
    // Used tools are parked at x 20, far outside the play area; the bottle and the tweezers end up
    // there too.
    EXPECT_NEAR(Where("Broom").x, 20, 1e-3);
    EXPECT_NEAR(Where("Bleach").x, 2.5f, 1e-3);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Object("SprayPoints/Spot" + std::to_string(i))->ActiveSelf()) << i;

    SprayAllSpots();
    EXPECT_EQ(sprays, 4);
    EXPECT_EQ(Session()->bleachCount, 4);
    EXPECT_EQ(Bottle()->count, 4);
    EXPECT_FALSE(Bottle()->canMove);
    EXPECT_NEAR(Where("Bleach").x, 20, 1e-3);
    EXPECT_NEAR(Where("Sponge").x, 2, 1e-3);
    EXPECT_TRUE(Sponge()->canMove);

    ScrubStain();
    // The counter covers every surface: the floor made it 1, the stain makes it 2.
    EXPECT_EQ(scratchDone, 2);
    EXPECT_FALSE(Object("SprayPoints/Spot0")->ActiveSelf()) << "the spots go with the stain";
    EXPECT_FALSE(Sponge()->canMove);
    EXPECT_TRUE(Object("ToiletGame")->ActiveSelf());
    EXPECT_NEAR(Object("ToiletGame")->GetTransform()->LocalScale().x, 1, 1e-3);
    EXPECT_NEAR(Where("Tweezers").x, 3, 1e-3);
    EXPECT_NEAR(Where("Tray").y, TrayAt.y, 1e-3);

    PickGerms();
    EXPECT_EQ(catches, 5);
    EXPECT_EQ(dropsOnTray, 5);
    EXPECT_EQ(TheTray()->count, 5);
    // Germs count from 1 and slots from 0, so picking in order puts Germ1 in Slot0 and Germ5 in
    // Slot4. Finding each by its full path also proves that it now hangs under the tray.
    for (int n = 1; n <= 5; ++n)
        EXPECT_NE(
            h->Find("Canvas/CleanBathroom/Tray/Slot" + std::to_string(n - 1) + "/Germ" + std::to_string(n)),
            nullptr)
            << "germ " << n << " sits in slot " << n - 1;
    EXPECT_NEAR(Where("Tweezers").x, 20, 1e-3);
    EXPECT_NEAR(Where("Plunger").x, 0, 1e-3);

    PushPlunger(5);
    EXPECT_EQ(pushes, 5);
    // Each push takes 0.2 off the scale: 0.8 after the first, 0 after the fifth.
    EXPECT_NEAR(Object("ToiletGame/Water")->GetTransform()->LocalScale().x, 0, 1e-4)
        << "five pushes drain it";
    EXPECT_FALSE(ThePlunger()->canMove);
    h->Seconds(4);
    EXPECT_EQ(scratchDone, 3);
    EXPECT_FALSE(Object("Toilet/Water")->ActiveSelf()) << "the bowl is clean";
    EXPECT_EQ(completes, 0) << "the ending sparkles first";
    h->Seconds(5.1f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(lastComplete.name, "Clean_Bathroom");
    EXPECT_EQ(lastComplete.id, 0) << "no app host: the session number defaults to 0";
    EXPECT_NEAR(Object("ToiletGame")->GetTransform()->LocalScale().x, 0, 1e-4);

    // A surface completed beyond the last (another object's) is only counted.
    const int tweens = Tweens();
    // This takes cleanCount from 3 to 4. No frame runs between the two tween counts, so a
    // difference could only come from the dispatch itself.
    QFX::EventDispatcher::Instance().Dispatch<EventKey::OnCompleteScratch>();
    EXPECT_EQ(Session()->cleanCount, 4);
    EXPECT_EQ(Tweens(), tweens);
    h->Seconds(10);
    EXPECT_EQ(completes, 1);
}
