// Leaving the bathroom with the menu's return button in the middle of a chore: the menu destroys
// the session, which raises no completion and leaves no tween or listener behind.

#include "BathroomFixture.h"

namespace {
enum class Stage { Intro, MidSweep, Bleach, Sponge, Germs, Plunger, Ending };
const char* Name(Stage s) {
    switch (s) {
    case Stage::Intro:
        return "intro";
    case Stage::MidSweep:
        return "mid-sweep";
    case Stage::Bleach:
        return "bleach";
    case Stage::Sponge:
        return "sponge";
    case Stage::Germs:
        return "germs";
    case Stage::Plunger:
        return "plunger";
    case Stage::Ending:
        return "ending";
    }
    return "?";
}
} // namespace

TEST_F(BathroomTest, LeavingInTheMiddleRaisesNoCompletionAndLeavesNothingBehind) {
    const Stage stages[] = {Stage::Intro, Stage::MidSweep, Stage::Bleach, Stage::Sponge,
                            Stage::Germs, Stage::Plunger,  Stage::Ending};
    for (Stage stage : stages) {
        SCOPED_TRACE(Name(stage));
        TearDown();
        SetUp();
        const int tweensBefore = Tweens();
        const std::size_t listenersBefore = Listeners();
        Spawn();
        h->Seconds(stage == Stage::Intro ? 4 : IntroSeconds);
        if (stage == Stage::MidSweep)
            Stroke(Where("Broom"), {{-3, -3.7f}}, /*lift=*/false);
        if (stage >= Stage::Bleach)
            SweepFloor();
        if (stage == Stage::Bleach) // the trigger is squeezing
            Stroke(Where("Bleach"), {Where("SprayPoints/Spot0") - NozzleOffset}, /*lift=*/false);
        if (stage >= Stage::Sponge)
            SprayAllSpots();
        if (stage == Stage::Sponge) // foaming, with its second scrub sound pending
            Stroke(Where("Sponge"), {{0, -2.2f}}, /*lift=*/false);
        if (stage >= Stage::Germs)
            ScrubStain();
        if (stage == Stage::Germs) {
            Engine::Vector2 at = Where("Tweezers");
            h->Press(at);
            Glide(at, Germ(1) - TipsOffset); // a germ in the tips
        }
        if (stage >= Stage::Plunger)
            PickGerms();
        if (stage == Stage::Plunger)
            h->Tap(PlungerHandle);
        if (stage == Stage::Ending) {
            PushPlunger(5);
            h->Seconds(6); // the ending's sparkle is showing
        }
        if (stage != Stage::Germs) { // holding a germ is the one moment nothing moves
            ASSERT_GT(Tweens(), tweensBefore) << "something is running when the child leaves";
        }

        Engine::GameObject::Destroy(root);
        h->Step();
        h->Release();
        EXPECT_EQ(Tweens(), tweensBefore);
        EXPECT_EQ(Listeners(), listenersBefore);
        h->Seconds(12);
        EXPECT_EQ(completes, 0);
    }
}
