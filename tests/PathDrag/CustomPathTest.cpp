// The path's geometry: the Bezier point between two path points, where a fraction of the length
// falls, and the points a fraction of 0 and 1 give.

#include "PathFixture.h"

#include <cmath>

using namespace PathTest;

TEST_F(PathFixture, BezierPointUsesTheStartsOutgoingAndTheEndsIncomingHandle) {
    // P0 (0, 0) out (0, 3); P1 (3, 0) in (3, 3): an arch whose middle is at 3/4 of the handles' height.
    MakePath({{{0, 0, 0}, {-3, 0, 0}, {0, 3, 0}}, {{3, 0, 0}, {3, 3, 0}, {6, 0, 0}}});
    const Engine::Transform& p0 = *path->Point(0);
    const Engine::Transform& p1 = *path->Point(1);
    const Vector3 mid = QFX::ActionLib::CustomPath::GetPos(p0, p1, 0.5f);
    EXPECT_NEAR(mid.x, 1.5f, 1e-5f);
    EXPECT_NEAR(mid.y, 2.25f, 1e-5f);
    const Vector3 quarter = QFX::ActionLib::CustomPath::GetPos(p0, p1, 0.25f);
    // (1-t)^3 P0 + 3(1-t)^2 t P1 + 3(1-t) t^2 P2 + t^3 P3 with t = 1/4.
    EXPECT_NEAR(quarter.x, 3 * 0.75f * 0.0625f * 3 + 0.015625f * 3, 1e-5f);
    EXPECT_NEAR(quarter.y, 3 * 0.5625f * 0.25f * 3 + 3 * 0.75f * 0.0625f * 3, 1e-5f);
}

TEST_F(PathFixture, FractionsFindTheirSegmentAndTheShareOfItsLength) {
    MakeCorner(); // two straight segments of length 3
    ASSERT_EQ(path->PathLengths().size(), 2u);
    EXPECT_NEAR(path->TotalLength(), 6, 1e-3f);
    struct Case {
        float t;
        int segment;
        float delta;
    };
    const Case cases[] = {{0, 0, 0},        {0.25f, 0, 0.5f}, {0.5f, 0, 1},
                          {0.75f, 1, 0.5f}, {1, 1, 1},        {1.5f, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const auto [segment, delta] = path->GetInforPath(c.t);
        EXPECT_EQ(segment, c.segment);
        EXPECT_NEAR(delta, c.delta, 1e-3f);
    }
}

TEST_F(PathFixture, FractionZeroIsTheFirstPointAndOneTheLast) {
    MakeCorner();
    const Vector3 first = path->GetPos(0.0f), last = path->GetPos(1.0f);
    EXPECT_NEAR(first.x, 0, 1e-4f);
    EXPECT_NEAR(first.y, 0, 1e-4f);
    EXPECT_NEAR(last.x, 3, 1e-4f);
    EXPECT_NEAR(last.y, 3, 1e-4f);
}

TEST_F(PathFixture, APathWithoutSegmentsAnswersMinusOneAndStaysOnItsPoint) {
    MakePath({{{2, 1, 0}, {2, 1, 0}, {2, 1, 0}}});
    const auto [segment, delta] = path->GetInforPath(0.5f);
    EXPECT_EQ(segment, -1);
    EXPECT_EQ(delta, 1);
    const Vector3 at = path->GetPos(0.5f);
    EXPECT_NEAR(at.x, 2, 1e-5f);
    EXPECT_NEAR(at.y, 1, 1e-5f);
}
