// Leaving the mix-colours game with the menu's return button in any phase of a puzzle: the menu
// destroys the session, and no tween, routine or listener of the game is left behind.

#include "MixColorFixture.h"

namespace {

enum class Phase { Waiting, FairyShowing, Carrying, Pouring, Judged, CelebrationDue, FriendsCheering };
const char* Name(Phase p) {
    switch (p) {
    case Phase::Waiting:
        return "waiting";
    case Phase::FairyShowing:
        return "fairy showing";
    case Phase::Carrying:
        return "carrying";
    case Phase::Pouring:
        return "pouring";
    case Phase::Judged:
        return "judged";
    case Phase::CelebrationDue:
        return "celebration due";
    case Phase::FriendsCheering:
        return "friends cheering";
    }
    return "?";
}

TEST_F(MixColorTest, LeavingInAnyPhaseLeavesNoTweenRoutineOrListener) {
    const Phase phases[] = {Phase::Waiting, Phase::FairyShowing,   Phase::Carrying,       Phase::Pouring,
                            Phase::Judged,  Phase::CelebrationDue, Phase::FriendsCheering};
    for (Phase phase : phases) {
        SCOPED_TRACE(Name(phase));
        TearDown();
        SetUp();
        const int tweensBefore = Tweens();
        const std::size_t listenersBefore = Listeners();
        const std::size_t routinesBefore = Routines();
        Spawn();
        switch (phase) {
        case Phase::Waiting:
            h->Seconds(2);
            break;
        case Phase::FairyShowing:
            h->Seconds(13);
            ASSERT_TRUE(Active("Tutorial/Fairy"));
            break;
        case Phase::Carrying:
            Carry(Wrong(), Where("MixSpot") + Engine::Vector2{0, -4}, /*release=*/false);
            break;
        case Phase::Pouring:
            Pour(Right());
            h->Seconds(1.5f);
            break;
        case Phase::Judged:
            Pour(Wrong());
            h->Seconds(5);
            break;
        case Phase::CelebrationDue:
            Answer(true);
            Answer(true);
            Pour(Right());
            h->Seconds(1);
            break;
        case Phase::FriendsCheering:
            Answer(true);
            Answer(true);
            Pour(Right());
            h->Seconds(4);
            ASSERT_TRUE(Active("Celebration/Friends"));
            break;
        }
        ASSERT_GT(Tweens(), tweensBefore) << "something runs when the child leaves";

        Engine::GameObject::Destroy(root);
        h->Step();
        h->Release();
        // While the friends cheer, the effect manager's confetti timer belongs to the scene, not to
        // the game; when it ends it finds the game gone and does nothing.
        const int sceneOwned = phase == Phase::FriendsCheering ? 1 : 0;
        EXPECT_EQ(Tweens(), tweensBefore + sceneOwned);
        EXPECT_EQ(Listeners(), listenersBefore);
        EXPECT_EQ(Routines(), routinesBefore);
        const int mixesBefore = completeMixes;
        h->Seconds(8);
        EXPECT_EQ(completeMixes, mixesBefore) << "no puzzle ends after the game is gone";
        EXPECT_EQ(Tweens(), tweensBefore);
    }
}

} // namespace
