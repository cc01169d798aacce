// The bathroom's tools by pointer input: the bottle sprays one spot per drag frame and each spot
// once; the tweezers catch only with empty tips and drop only right over the tray; the plunger
// ignores taps while it moves; the broom's dust starts again with every new sweep.

#include "BathroomFixture.h"
#include "Engine/UI/Image.h"

using Engine::Vector2;

TEST_F(BathroomTest, BottleSpraysOneSpotPerDragFrameAndEachSpotOnce) {
    Spawn();
    h->Seconds(IntroSeconds);
    SweepFloor();
    // Spots 0 and 1 side by side, both within reach of one nozzle position.
    const Vector2 nozzleAt = Where("SprayPoints/Spot0") + Vector2{0.4f, 0};
    Object("SprayPoints/Spot1")->GetTransform()->SetPosition({nozzleAt.x + 0.4f, nozzleAt.y, 0});
    Engine::Vector2 at = Where("Bleach");
    h->Press(at);
    Glide(at, at + Vector2{0, -1}); // nowhere near a spot
    at = nozzleAt - NozzleOffset;
    h->Move(at); // one frame brings both in reach
    EXPECT_EQ(sprays, 1) << "the frame that brought both spots in reach sprays one";
    EXPECT_TRUE(Spot(0)->hasFilled);
    EXPECT_FALSE(Spot(1)->hasFilled);
    h->Move(at + Vector2{0.01f, 0});
    EXPECT_EQ(sprays, 2) << "the next frame sprays the other";
    EXPECT_TRUE(Spot(1)->hasFilled);
    for (int i = 0; i < 30; ++i) // rubbing over both again
        h->Move(at + Vector2{(i % 2) * 0.1f, 0});
    EXPECT_EQ(sprays, 2);
    EXPECT_EQ(Bottle()->count, 2);
    EXPECT_EQ(Session()->bleachCount, 2);
    EXPECT_TRUE(Bottle()->canMove) << "two spots are still to spray";
    h->Release();

    h->Seconds(0.6f);
    auto* image = Object("SprayPoints/Spot0")->GetComponent<Engine::UI::Image>();
    EXPECT_EQ(image->sprite, Spot(0)->spraySprite) << "the sprayed look";
    EXPECT_NEAR(Object("SprayPoints/Spot0")->GetTransform()->LocalScale().x, 1, 1e-4);
    EXPECT_FALSE(Bottle()->isSpraying) << "the trigger has gone there and back";
}

TEST_F(BathroomTest, TweezersCatchOnlyWithEmptyTipsAndDropOnlyOverTheTray) {
    Spawn();
    h->Seconds(IntroSeconds);
    SweepFloor();
    SprayAllSpots();
    ScrubStain();
    ASSERT_NEAR(Where("Tweezers").x, 3, 1e-3);

    Engine::Vector2 at = Where("Tweezers");
    h->Press(at);
    Glide(at, Germ(1) - TipsOffset);
    ASSERT_EQ(catches, 1);
    EXPECT_FALSE(Tweezers()->canCatch);
    EXPECT_EQ(Tweezers()->bacteria.size(), 4u);
    // Full tips pass right over every other germ: nothing more is caught.
    for (int n = 2; n <= 5; ++n)
        Glide(at, Germ(n) - TipsOffset);
    EXPECT_EQ(catches, 1);
    EXPECT_EQ(Tweezers()->bacteria.size(), 4u);

    struct Case {
        Vector2 offset; // from the tray's centre
        bool drops;
    };
    const Case cases[] = {{{1.1f, 0}, false}, {{0, -1.05f}, false}, {{0.7f, 0.6f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tips at tray + (" << c.offset.x << ", " << c.offset.y << ")");
        at = TrayAt + c.offset - TipsOffset;
        h->Move(at); // straight there in one frame, passing nothing on the way
        EXPECT_EQ(dropsOnTray, c.drops ? 1 : 0);
    }
    EXPECT_TRUE(Tweezers()->canCatch);
    EXPECT_EQ(TheTray()->count, 1);
    EXPECT_NE(h->Find("Canvas/CleanBathroom/Tray/Slot0/Germ1"), nullptr);
    EXPECT_NEAR(Engine::Vector2::Distance(Where("Tray/Slot0/Germ1"), Where("Tray/Slot0")), 0, 1e-3);
    // Over the tray with empty tips nothing happens; the next germ is caught again.
    Glide(at, TrayAt - TipsOffset);
    EXPECT_EQ(dropsOnTray, 1);
    Glide(at, Germ(2) - TipsOffset);
    EXPECT_EQ(catches, 2);
    h->Release();
}

TEST_F(BathroomTest, PlungerIgnoresTapsWhileItMovesAndFivePushesDrainTheWater) {
    Spawn();
    h->Seconds(IntroSeconds);
    SweepFloor();
    SprayAllSpots();
    ScrubStain();
    PickGerms();
    ASSERT_NEAR(Where("Plunger").x, 0, 1e-3);
    const float restY = Where("Plunger").y;

    h->Tap(PlungerHandle);
    EXPECT_EQ(pushes, 1);
    EXPECT_FALSE(ThePlunger()->canClick);
    h->Seconds(0.3f);
    h->Tap(PlungerHandle);
    h->Seconds(0.3f);
    h->Tap(PlungerHandle);
    EXPECT_EQ(pushes, 1) << "taps during the 0.7 s push are ignored";
    h->Seconds(0.2f);
    EXPECT_TRUE(ThePlunger()->canClick);
    EXPECT_NEAR(Where("Plunger").y, restY, 1e-3) << "back where it started";
    EXPECT_NEAR(Object("ToiletGame/Water")->GetTransform()->LocalScale().x, 0.8f, 1e-3);

    PushPlunger(4);
    EXPECT_EQ(pushes, 5);
    EXPECT_NEAR(Object("ToiletGame/Water")->GetTransform()->LocalScale().x, 0, 1e-4);
    EXPECT_FALSE(ThePlunger()->canMove);
    h->Tap(PlungerHandle);
    EXPECT_EQ(pushes, 5) << "the drained plunger takes no more pushes";
}

TEST_F(BathroomTest, BroomDustStartsAgainWithEveryNewSweep) {
    Spawn();
    h->Seconds(IntroSeconds);
    Engine::ParticleSystem* dust = Object("Broom/Head/Dust")->GetComponent<Engine::ParticleSystem>();
    for (int sweep = 0; sweep < 2; ++sweep) {
        SCOPED_TRACE(sweep);
        Stroke(Where("Broom"), {Where("Broom") + Vector2{-1.5f, 0}}, /*lift=*/false);
        EXPECT_TRUE(TheBroom()->isPlaying);
        EXPECT_TRUE(dust->IsPlaying());
        h->Release();
        EXPECT_FALSE(TheBroom()->isPlaying);
        EXPECT_FALSE(dust->IsPlaying());
        h->Seconds(1.5f);
        EXPECT_FALSE(TheBroom()->isPlaying) << "no puff after the finger left";
    }
}
