// Drawing routes on the boat game's water with the pointer: the right dock sends the boat along the
// drawn points, rocks and wrong docks fail the route, and the routes that are easy to get wrong: one
// that grazes a rock's edge, one that crosses itself, one that leaves the screen, one drawn with a
// second finger down, and one whose straight leg cuts across a rock between two finger positions.

#include "BoatFixture.h"

TEST_F(BoatTest, TheRightDockSendsTheBoatAlongTheDrawnPointsAndThenANewBoatComes) {
    Spawn();
    const int dock = RightDock();
    Draw(WayTo(dock));
    EXPECT_TRUE(Route()->canMove);
    EXPECT_FALSE(Route()->canDrag);
    EXPECT_EQ(rockHits, 0);
    const auto points = Route()->pathPoint;
    ASSERT_GE(points.size(), 4u);
    EXPECT_EQ(points[0].x, points[1].x) << "the route starts at the boat, twice";
    for (std::size_t i = 2; i + 1 < points.size(); ++i)
        EXPECT_GT(Vector2::Distance(points[i].XY(), points[i - 1].XY()), DrawPath::MinStep) << i;
    EXPECT_EQ(static_cast<int>(Line()->positions.size()), static_cast<int>(points.size()));
    EXPECT_TRUE(Dock(dock)->GetRectTransform()->WorldRect().Contains(points.back().XY()))
        << "the route ends where the finger reached the dock";

    h->Seconds(DrawPath::SailDelay - 0.1f);
    EXPECT_NEAR(BoatAt().x, points[0].x, 1e-4f) << "the boat waits before it casts off";
    h->Seconds(0.6f);
    EXPECT_GT(Vector2::Distance(BoatAt(), points[0].XY()), 0.5f) << "then it sails";

    SailHome();
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(BoatAt().x, -6.8f, 1e-3f) << "the next boat waits where the first one started";
    EXPECT_TRUE(Route()->canDrag);
    EXPECT_FALSE(Route()->canMove);
    EXPECT_EQ(TheBoat()->GetTransform()->EulerAngles().z, 0);
    h->Seconds(BoatSession::FillTime);
    EXPECT_NEAR(Session()->progressImage->fillAmount, 1.0f / 3, 1e-4f);
    const std::vector<int>& given = Session()->randomizedDock;
    EXPECT_NE(std::find(given.begin(), given.end(), TheBoat()->id), given.end())
        << "the new boat's friend has a dock";
}

TEST_F(BoatTest, AFailedOrUnfinishedRouteFadesAndOnlyATouchOnTheBoatAllowsTheNextOne) {
    struct Case {
        const char* name;
        int rocks, docks;
    };
    const Case cases[] = {
        {"into a rock", 1, 0}, {"to a wrong dock", 0, 1}, {"released over open water", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Spawn();
        if (c.rocks)
            Draw({{-4, 1.7f}, {-2.5f, 1.7f}, {-1, 1.7f}});
        else if (c.docks)
            Draw(WayTo(WrongDock()));
        else
            Draw({{-4, 0}, {-1, 0.1f}});
        EXPECT_EQ(rockHits, c.rocks);
        EXPECT_EQ(dockHits, c.docks);
        EXPECT_FALSE(Route()->canDrag);
        EXPECT_FALSE(Route()->canMove);
        h->Seconds(DrawPath::FadeDelay + DrawPath::FailFadeTime + 0.1f);
        EXPECT_NEAR(Line()->color.a, Route()->endColor.a, 1e-3f) << "the line has faded";
        h->Seconds(DrawPath::SailDelay + 3);
        EXPECT_EQ(completes, 0);
        EXPECT_NEAR(BoatAt().x, -6.8f, 1e-4f) << "the boat never left";

        // A new press on the water draws nothing, and the boat pulses to be touched ...
        h->Press({0, 0.1f});
        h->Move({1.5f, 0.1f});
        h->Release();
        EXPECT_FALSE(Route()->canDrag);
        EXPECT_GT(TheBoat()->GetTransform()->LocalScale().x, 1.01f);
        h->Seconds(2 * DrawPath::ReminderTime + 0.1f);
        EXPECT_NEAR(TheBoat()->GetTransform()->LocalScale().x, 1, 1e-4f);
        // ... a press on the boat does, in the drawing colour again.
        Draw({{-4, 0}});
        EXPECT_NEAR(Line()->color.a, Route()->startColor.a, 1e-3f);
        EXPECT_GE(Line()->positions.size(), 3u);
    }
}

TEST_F(BoatTest, ARouteAlongARocksEdgeFailsOnlyWhenItTouchesTheRock) {
    struct Case {
        const char* name;
        float offset; // from the rock's lower edge; negative is below it, out on the water
        bool hits;
    };
    const Case cases[] = {{"a hair below the edge", -0.04f, false},
                          {"a hair above the edge", 0.04f, true},
                          {"well inside", 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Spawn();
        const Engine::Rect rock = RockRect(0);
        const float y = rock.y + c.offset;
        Draw({{-5, y}, {rock.x - 0.5f, y}, {rock.x + rock.width + 0.5f, y}}, /*lift=*/false);
        EXPECT_EQ(rockHits > 0, c.hits);
        EXPECT_EQ(Route()->canDrag, !c.hits);
        h->Release();
    }
}

TEST_F(BoatTest, ARouteThatCrossesItselfStillTakesTheBoatToTheDock) {
    Spawn();
    const int dock = RightDock();
    const float y = LaneY[dock];
    // A loop on the open water left of the rocks, crossing its own first leg, then on to the dock.
    Draw({{-5.5f, y},
          {-4, y},
          {-4, y + (y > 0 ? -1.5f : 1.5f)},
          {-5, y + (y > 0 ? -1.5f : 1.5f)},
          {-5, y + 0.3f},
          {6, y},
          DockAt(dock)});
    ASSERT_TRUE(Route()->canMove);
    EXPECT_FALSE(RouteCrossesARock());
    const Engine::Vector3 end = Route()->pathPoint.back();
    h->Seconds(DrawPath::SailDelay);
    float length = 0;
    for (std::size_t i = 1; i < Route()->pathPoint.size(); ++i)
        length += Engine::Vector3::Distance(Route()->pathPoint[i - 1], Route()->pathPoint[i]);
    h->Seconds(length / DrawPath::SailSpeed + 0.1f);
    EXPECT_NEAR(BoatAt().x, end.x, 1e-3f) << "the boat went round the loop to the end of the route";
    EXPECT_NEAR(BoatAt().y, end.y, 1e-3f);
    h->Seconds(DrawPath::CompleteDelay + 0.1f);
    EXPECT_EQ(completes, 1);
}

TEST_F(BoatTest, ARouteDrawnOffTheScreenStaysOnItsEdge) {
    Spawn();
    const int dock = RightDock();
    const float y = LaneY[dock];
    Draw({{-6, y}, {-10, y}, {-12, -8}, {-6, y}, {6, y}, DockAt(dock)});
    ASSERT_TRUE(Route()->canMove);
    const float halfWidth = 5.0f * 1920 / 1080;
    for (const Engine::Vector3& p : Route()->pathPoint) {
        EXPECT_GE(p.x, -halfWidth - 1e-3f);
        EXPECT_GE(p.y, -5 - 1e-3f);
    }
    const auto lowest = std::min_element(Route()->pathPoint.begin(), Route()->pathPoint.end(),
                                         [](const auto& a, const auto& b) { return a.y < b.y; });
    EXPECT_NEAR(lowest->y, -5, 0.3f) << "the route ran along the bottom edge";
    SailHome();
    EXPECT_EQ(completes, 1);
}

TEST_F(BoatTest, ASecondFingerOnTheWaterNeitherEndsNorFailsTheRoute) {
    Spawn();
    const int dock = RightDock();
    const auto way = WayTo(dock);
    Vector2 at = BoatAt();
    h->Press(at);
    Glide(at, way[0]);
    // A second finger lands on a rock, slides onto a wrong dock and lifts.
    Vector2 other = Rock(1)->GetTransform()->Position().XY();
    h->Press(other, 1);
    Glide(other, DockAt(WrongDock()), 1);
    h->Release(1);
    EXPECT_EQ(rockHits, 0);
    EXPECT_EQ(dockHits, 0);
    EXPECT_TRUE(Route()->canDrag) << "the route is still being drawn";
    Glide(at, way[1]);
    Glide(at, way[2]);
    h->Release();
    EXPECT_TRUE(Route()->canMove);
    SailHome();
    EXPECT_EQ(completes, 1);
}

TEST_F(BoatTest, TheBoatNeverSailsThroughARockThatALegOfItsRouteCrosses) {
    struct Case {
        const char* name;
        bool intoTheDock; // the jump across the rock ends on the right dock itself
    };
    const Case cases[] = {{"a jump across a rock on the way", false},
                          {"a jump across a rock into the dock", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Spawn();
        Vector2 at = BoatAt();
        h->Press(at);
        if (!c.intoTheDock) {
            // Both finger positions are on open water; the straight leg between them crosses rock 0.
            const Engine::Rect rock = RockRect(0);
            const float y = rock.y + rock.height / 2;
            Glide(at, {rock.x - 0.3f, y});
            h->Move({rock.x + rock.width + 0.3f, y});
            at = {rock.x + rock.width + 0.3f, y};
        } else {
            // From the left of rock 2 straight onto the top dock, across the rock. The top dock is
            // made the right one for this case.
            TheBoat()->id = Dock(0)->id;
            const Vector2 before{3.0f, 1.5f};
            const Vector2 onDock = DockAt(0);
            ASSERT_TRUE(Rock(2)->CrossedBy({before.x, before.y, 0}, {onDock.x, onDock.y, 0}));
            Glide(at, {-5, 0});
            Glide(at, {2.6f, 0});
            Glide(at, before);
            h->Move(onDock);
            at = onDock;
        }
        EXPECT_GE(rockHits, 1);
        for (Vector2 p : WayTo(RightDock()))
            Glide(at, p);
        h->Release();
        EXPECT_FALSE(Route()->canMove);
        h->Seconds(DrawPath::SailDelay + 4);
        EXPECT_NEAR(BoatAt().x, -6.8f, 1e-4f) << "the boat stayed at its start";
        EXPECT_EQ(completes, 0);
    }
}

TEST_F(BoatTest, AfterTheRightDockTouchesOfRocksChangeNothing) {
    Spawn();
    const int dock = RightDock();
    Draw(WayTo(dock), /*lift=*/false);
    ASSERT_TRUE(Route()->canMove);
    // The finger goes on, over a rock, before it is lifted.
    Vector2 at = DockAt(dock);
    Glide(at, Rock(2)->GetTransform()->Position().XY());
    h->Release();
    EXPECT_GE(rockHits, 1);
    EXPECT_TRUE(Route()->canMove) << "the boat still sails";
    SailHome();
    EXPECT_EQ(completes, 1);
}

TEST_F(BoatTest, ADockTouchedAgainWithinASecondCountsOnce) {
    Spawn();
    const int wrong = WrongDock();
    const Vector2 dock = DockAt(wrong);
    Draw(WayTo(wrong), /*lift=*/false);
    ASSERT_EQ(dockHits, 1);
    // Off the dock and back on it at once, then again after more than a second.
    Vector2 at = dock;
    Glide(at, {5.5f, dock.y});
    Glide(at, dock);
    EXPECT_EQ(dockHits, 1);
    Glide(at, {5.5f, dock.y});
    h->Seconds(BoatItem::HitHoldSeconds + 0.1f);
    Glide(at, dock);
    EXPECT_EQ(dockHits, 2);
    h->Release();
}

TEST_F(BoatTest, APressOnTheBoatWithoutMovingHoldsOnlyTheBoatsPositionTwice) {
    Spawn();
    const Vector2 boat = BoatAt();
    h->Press(boat);
    h->Move(boat + Vector2{0.9f, 0.3f}); // less than a unit: no point
    h->Release();
    const auto& points = Route()->pathPoint;
    ASSERT_EQ(points.size(), 2u);
    for (const Engine::Vector3& p : points) {
        EXPECT_NEAR(p.x, boat.x, 1e-4f);
        EXPECT_NEAR(p.y, boat.y, 1e-4f);
    }
    EXPECT_FALSE(Route()->canDrag) << "the finger was lifted: the next route needs a touch on the boat";
}
