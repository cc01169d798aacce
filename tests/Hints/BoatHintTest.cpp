// The boat game's idle hint, played by pointer input: after the first-time demonstrations the hand
// draws a route from the boat to its friend's dock that keeps clear of the rocks and the other docks;
// following it with a finger delivers the friend, also after a route that failed on a wrong dock.

#include "Boat/BoatFixture.h"
#include "Hints/HintWatch.h"

struct BoatHintTest : BoatTest {};

TEST_F(BoatHintTest, FollowingTheHandsRouteDeliversEveryFriendWithoutTouchingARock) {
    Spawn(false);
    HintWatch w{*h, root->GetComponent<QFX::Tutorial::IdleHint>()};
    ASSERT_NE(w.hint, nullptr);
    h->Seconds(TutorialSeconds - 1);
    EXPECT_FALSE(w.Shown()) << "the demonstrations show the routes themselves";
    h->Seconds(1);

    for (int delivery = 1; delivery <= 3; ++delivery) {
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds()) << "delivery " << delivery;
        w.ExpectGoesFromTo(BoatAt(), w.Action().path[1].XY());
        EXPECT_LT(Engine::Vector2::Distance(w.Action().path.back().XY(), DockAt(RightDock())), 0.5f);
        w.Follow();
        EXPECT_EQ(rockHits, 0) << "the hand's route touches a rock";
        EXPECT_TRUE(Route()->canMove) << "the hand's route does not reach the friend's dock";
        SailHome();
        EXPECT_EQ(completes, delivery);
        EXPECT_FALSE(w.Shown());
    }
}

TEST_F(BoatHintTest, AfterARouteEndsOnAWrongDockTheHandsRouteStillDelivers) {
    Spawn();
    HintWatch w{*h, root->GetComponent<QFX::Tutorial::IdleHint>()};
    Draw(WayTo(WrongDock()));
    h->Seconds(2);
    ASSERT_FALSE(Route()->canDrag);
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    w.Follow();
    EXPECT_TRUE(Route()->canMove);
    SailHome();
    EXPECT_EQ(completes, 1);
}
