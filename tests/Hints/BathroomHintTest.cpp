// The bathroom's idle hint, played by pointer input: the hand sweeps the floor with the broom, carries
// the bottle so that its nozzle reaches each spot still to spray, scrubs the stain with the sponge,
// carries each germ to the tray in the tweezers (the germ's ghost on its slot) and pushes the plunger;
// a finger doing what the hand shows gets each of those steps done.

#include "Bathroom/BathroomFixture.h"
#include "Hints/HintWatch.h"

using Engine::Vector2;
using QFX::Tutorial::HintAction;

struct BathroomHintTest : BathroomTest {
    QFX::Tutorial::IdleHint* Hint() { return root->GetComponent<QFX::Tutorial::IdleHint>(); }
};

TEST_F(BathroomHintTest, TheHandShowsEveryChoreAndFollowingItGetsTheSprayingAndTheToiletDone) {
    Spawn();
    HintWatch w{*h, Hint()};
    ASSERT_NE(w.hint, nullptr);
    h->Seconds(IntroSeconds);
    EXPECT_FALSE(w.Shown()) << "the intro is no time for a hint";

    // The floor, swept under the finger.
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    EXPECT_EQ(w.Action().kind, HintAction::Kind::Wipe);
    w.ExpectWipesOver(Where("Broom"), Session()->floorDirt.Get());
    SweepFloor();

    // Each spot in turn: the hand carries the bottle so that its nozzle comes onto a spot not yet
    // sprayed, and the bottle's ghost waits there.
    for (int round = 0; round < 4 && sprays < 4; ++round) {
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds()) << "round " << round;
        EXPECT_EQ(w.Action().kind, HintAction::Kind::Drag);
        const Vector2 sprayFrom = w.Action().path.back().XY();
        SprayPos* target = nullptr;
        for (int i = 0; i < 4; ++i)
            if (Vector2::Distance(Where("SprayPoints/Spot" + std::to_string(i)), sprayFrom + NozzleOffset) <
                0.05f)
                target = Spot(i);
        ASSERT_NE(target, nullptr) << "the hand does not bring the nozzle onto a spot";
        EXPECT_FALSE(target->hasFilled);
        w.ExpectGoesFromTo(Where("Bleach"), sprayFrom);
        ASSERT_NE(w.hint->Ghost(), nullptr);
        EXPECT_LT(Vector2::Distance(w.hint->Ghost()->GetTransform()->Position().XY(), sprayFrom), 0.05f);
        w.Touch();
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
        w.Follow();
        EXPECT_TRUE(target->hasFilled) << "following the hand did not spray its spot";
        h->Seconds(0.6f);
    }
    EXPECT_EQ(sprays, 4);
    h->Seconds(2.5f);

    // The stain, with the sponge.
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    w.ExpectWipesOver(Where("Sponge"), Session()->toiletStain.Get());
    ScrubStain();
    EXPECT_FALSE(w.Shown());

    // The toilet game: each germ from the bowl to the tray's next slot, in the tweezers.
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds()) << "germ " << n;
        EXPECT_EQ(w.Action().path.size(), 3u);
        w.ExpectGoesFromTo(Where("Tweezers"), Germ(n) - TipsOffset);
        ASSERT_NE(w.hint->Ghost(), nullptr);
        EXPECT_EQ(w.hint->Ghost()->GetTransform()->Parent(), TheTray()->movePos[n - 1].Get());
        w.Touch();
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
        w.Follow();
        EXPECT_EQ(dropsOnTray, n) << "following the hand did not put germ " << n << " on the tray";
    }
    h->Seconds(2.7f);

    // The plunger: a push on its handle, five times.
    for (int push = 1; push <= 5; ++push) {
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds()) << "push " << push;
        EXPECT_EQ(w.Action().kind, HintAction::Kind::Tap);
        EXPECT_LT(Vector2::Distance(w.Hand(), PlungerHandle), 0.3f);
        w.Follow();
        EXPECT_EQ(pushes, push);
        h->Seconds(0.8f);
    }

    // The ending: nothing left to show.
    h->Seconds(10);
    EXPECT_FALSE(w.Shown());
    EXPECT_EQ(completes, 1);
}
