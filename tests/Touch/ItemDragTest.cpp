// Dragging the practice thing onto its spot: where it lands, where it goes back, and what it raises.

#include "Engine/Tween/Manager.h"
#include "TouchPracticeFixture.h"

using Engine::Vector2;

TEST_F(TouchPracticeTest, DropRadiusIsStrict) {
    struct Case {
        Vector2 release; // the spot is at (0, 3)
        bool lands;
    };
    // The releases lie 3, 2.99, 2.5 and 4 from the spot. Exactly 3 fails while 2.99 lands, so the
    // distance must be less than the radius, not equal to it.
    const Case cases[] = {{{0, 0}, false}, {{0, 0.01f}, true}, {{2.5f, 3}, true}, {{-4, 3}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "release at " << c.release.x << ", " << c.release.y);
        // A thing that lands is locked and moved under its spot, so each case needs a fresh scene.
        TearDown();
        SetUp();
        ItemInteract* thing = Thing(); // found before it may move under its spot
        h->Drag(Where("Thing"), c.release, 12);
        // Leaves time for the move to finish, since both the position and canDrag are checked in
        // their final state.
        h->Seconds(1.5f);
        const Vector2 at = thing->GetTransform()->Position().XY();
        if (c.lands) {
            EXPECT_EQ(puts, 1);
            EXPECT_FALSE(thing->canDrag) << "a placed thing stays put";
            EXPECT_EQ(thing->GetTransform()->Parent(), Object("Spot")->GetTransform());
            EXPECT_NEAR(Vector2::Distance(at, {0, 3}), 0, 1e-3f);
        } else {
            EXPECT_EQ(puts, 0);
            EXPECT_TRUE(thing->canDrag) << "input comes back when the hop home ends";
            EXPECT_NEAR(Vector2::Distance(at, {-5, 3}), 0, 1e-3f);
        }
        // Picking up and letting go are raised once each, whether or not the thing lands.
        EXPECT_EQ(held, 1);
        EXPECT_EQ(endDrags, 1);
    }
}

TEST_F(TouchPracticeTest, ReturningThingIgnoresTouchesUntilItsHopEnds) {
    // About 5.3 from the spot, well out of reach, so the release starts the hop home and switches
    // input off.
    h->Drag(Where("Thing"), {-4, -0.5f}, 8);
    EXPECT_FALSE(Thing()->canDrag);
    h->Step(3);
    // Grab it mid-hop and throw it on the spot: nothing may happen.
    const Vector2 mid = Where("Thing");
    // This ends on the spot itself, so if the grab were accepted the thing would land and `puts`
    // would be 1.
    h->Drag(mid, {0, 3}, 6);
    h->Seconds(1);
    EXPECT_EQ(puts, 0);
    EXPECT_EQ(held, 1) << "only the first drag picked it up";
    EXPECT_NEAR(Vector2::Distance(Where("Thing"), {-5, 3}), 0, 1e-3f);
}

TEST_F(TouchPracticeTest, HintDiesWithTheFirstDragFrameAndTheScaleIsBack) {
    ItemInteract* thing = Thing();
    // Taken before the pulse starts to change the scale, as the value that must come back exactly
    // when the hint is stopped.
    const Engine::Vector3 start = thing->GetTransform()->LocalScale();
    thing->PlayTut();
    h->Seconds(6.3f); // the pulse has started by now (3 to 6 s wait)
    ASSERT_TRUE(thing->tweenTut.IsActive());
    h->Press(Where("Thing"));
    h->Move(Where("Thing") + Vector2{0.5f, 0});
    EXPECT_FALSE(thing->tweenTut.IsActive());
    EXPECT_EQ(thing->GetTransform()->LocalScale(), start);
    h->Release();

    thing->canDrag = false;
    thing->PlayTut();
    EXPECT_FALSE(thing->tweenTut.IsActive()) << "no hint on an item whose input is off";
}

TEST_F(TouchPracticeTest, DestroyingAThingMidHopLeavesNoTween) {
    const int before = Engine::Tween::Manager::Default().ActiveCount();
    h->Drag(Where("Thing"), {-4, -0.5f}, 8);
    // Shows that a hop is really under way; without it, the count after the destruction would
    // match even if no tween had ever started.
    ASSERT_GT(Engine::Tween::Manager::Default().ActiveCount(), before);
    Engine::GameObject::Destroy(Object("Thing"));
    h->Step(2);
    EXPECT_EQ(Engine::Tween::Manager::Default().ActiveCount(), before);
    // Time for a leftover callback to show itself, had one survived the thing.
    h->Seconds(1);
    EXPECT_EQ(puts, 0);
}
