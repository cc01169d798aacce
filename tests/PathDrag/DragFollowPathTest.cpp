// Dragging along the corner path with the pointer: only the allowed direction moves the handle, a
// step is never overshot, progress is reported per step and ends at 1.

#include "PathFixture.h"

using namespace PathTest;

TEST_F(DragFixture, DraggingAgainstTheAllowedDirectionMovesNothing) {
    struct Case {
        const char* name;
        std::vector<Vector2> moves;
    };
    // The first stretch allows only drags to the right.
    const Case cases[] = {{"left", {{-0.4f, 0}, {-2, 0}, {-6, 0}}},
                          {"straight up", {{0, 0.4f}, {0, 2}, {0, 6}}},
                          {"straight down", {{0, -0.4f}, {0, -3}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag->Reset();
        h->Press(At().XY());
        for (Vector2 p : c.moves)
            h->Move(p);
        h->Release();
        EXPECT_NEAR(At().x, 0, 1e-5f);
        EXPECT_NEAR(At().y, 0, 1e-5f);
        EXPECT_EQ(drag->currentPoint, 0);
    }
    EXPECT_TRUE(reported.empty());
}

TEST_F(DragFixture, AFastDragStopsAtTheEndOfItsStepAndCarriesNothingOver) {
    DragThrough({{2.5f, 0}});
    EXPECT_NEAR(At().x, 1, 1e-5f) << "one step is one unit";
    EXPECT_EQ(drag->currentPoint, 1);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NEAR(reported[0], 1.0f / 6, 1e-5f);

    // The next drag starts from the step's end, not from where the finger went.
    DragThrough({{At().x + 0.25f, 0}});
    EXPECT_NEAR(At().x, 1.25f, 1e-5f);
    EXPECT_EQ(drag->currentPoint, 1);
}

TEST_F(DragFixture, TheCornerTurnsToTheNextDirectionAndTheLastStepEndsAtOne) {
    h->Press(At().XY());
    // Along x in half-unit moves to the corner, where the stretch turns upwards.
    for (float x = 0.5f; x <= 3.01f; x += 0.5f)
        h->Move({x, 0});
    EXPECT_EQ(drag->currentPoint, 3);
    EXPECT_EQ(drag->currentDir, PointDir::DirOption::Up);
    h->Move({4, 0}); // right no longer counts
    EXPECT_NEAR(At().x, 3, 1e-4f);
    for (float y = 0.5f; y <= 3.01f; y += 0.5f)
        h->Move({3, y});
    h->Release();
    EXPECT_EQ(drag->Progress(), 1);
    EXPECT_NEAR(At().x, 3, 1e-4f);
    EXPECT_NEAR(At().y, 3, 1e-4f);
    ASSERT_EQ(reported.size(), 6u);
    EXPECT_EQ(reported.back(), 1);

    DragThrough({{3, 4}, {3, 6}});
    EXPECT_NEAR(At().y, 3, 1e-4f) << "after the last step drags do nothing";
    EXPECT_EQ(reported.size(), 6u);
}

TEST_F(DragFixture, ResetPutsTheHandleBackAndASecondInitAttachesNothingMore) {
    DragThrough({{1.5f, 0}});
    ASSERT_EQ(drag->currentPoint, 1);
    drag->Init();
    drag->Reset();
    EXPECT_NEAR(At().x, 0, 1e-5f);
    EXPECT_EQ(drag->Progress(), 0);
    DragThrough({{0.5f, 0}});
    EXPECT_NEAR(At().x, 0.5f, 1e-5f) << "the drag was applied once";
}

TEST(DragFollowPathMove, ADiagonalStepTakesTheDragComponentOrTheStepDirectionWhicheverIsShorterInX) {
    using Dir = PointDir::DirOption;
    using QFX::ActionLib::DragFollowPath;
    struct Case {
        const char* name;
        Vector3 drag, step;
        Dir dir;
        Vector3 move;
    };
    const Case cases[] = {
        // Step (1, 1): B = (drag x, drag x) for Right; A = the step's direction at the drag's length.
        {"right, along the step", {0.5f, 0.5f, 0}, {1, 1, 0}, Dir::Right, {0.5f, 0.5f, 0}},
        {"right, flat drag moves its length along the step",
         {0.4f, 0, 0},
         {1, 1, 0},
         Dir::Right,
         {0.28284271f, 0.28284271f, 0}},
        {"right, steep drag keeps its x", {0.3f, 0.9f, 0}, {1, 1, 0}, Dir::Right, {0.3f, 0.3f, 0}},
        {"up, steep drag is cut to the step", {0, 0.8f, 0}, {2, 1, 0}, Dir::Up, {0.7155418f, 0.3577709f, 0}},
        {"vertical step ignores x", {0.3f, 0.5f, 0}, {0, 1, 0}, Dir::Up, {0, 0.5f, 0}},
        {"horizontal step ignores y", {0.5f, 0.3f, 0}, {1, 0, 0}, Dir::Right, {0.5f, 0, 0}},
        {"no direction moves nothing", {0.5f, 0.5f, 0}, {1, 1, 0}, Dir::None, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 m = DragFollowPath::MoveAlongStep(c.drag, c.step, c.dir);
        EXPECT_NEAR(m.x, c.move.x, 1e-5f);
        EXPECT_NEAR(m.y, c.move.y, 1e-5f);
    }
}
