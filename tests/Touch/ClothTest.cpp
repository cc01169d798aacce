// The practice cloth: pick-up and drop, limits, and counted passes over the stain.

#include "Engine/Tween/Manager.h"
#include "TouchPracticeFixture.h"

using Engine::Vector2;

namespace {
// Back and forth over the stain's centre (0, -2.5) in small steps, one position a frame.
std::vector<Vector2> Scrub(int frames) {
    // Eight positions 0.25 apart make one round trip, and i % 8 repeats it without a jump: after
    // -0.25 comes -0.5 again.
    const float xs[] = {-0.5f, -0.25f, 0, 0.25f, 0.5f, 0.25f, 0, -0.25f};
    std::vector<Vector2> out;
    for (int i = 0; i < frames; ++i)
        out.push_back({xs[i % 8], -2.5f});
    return out;
}
} // namespace

TEST_F(TouchPracticeTest, RubbingCountsOnePassPerSecond) {
    RubThrough({{0, -2.5f}}); // counts the first pass
    ASSERT_EQ(swipes, 1);
    // Passes are limited by time, not by distance: 150 frames at 60 a second hold two more, about
    // 1 s and 2 s after the first, so the count goes from 1 to 3.
    for (Vector2 p : Scrub(150)) // 2.5 s of frantic rubbing
        h->Move(p);
    EXPECT_EQ(swipes, 3);
    EXPECT_TRUE(h->Log().Contains("Cleaned"));
    // Another 2 s, on top of the half second left over, brings passes four and five and so reaches
    // the total.
    for (Vector2 p : Scrub(120))
        h->Move(p);
    EXPECT_EQ(swipes, 5);
    EXPECT_EQ(swipesComplete, 1);
    EXPECT_FALSE(Cloth()->canMove) << "the fifth pass stops the cloth";
    EXPECT_EQ(Cloth()->swipeCount, 0);
    h->Release();
}

TEST_F(TouchPracticeTest, WithoutTargetOrTotalTheClothNeverStops) {
    for (int variant = 0; variant < 2; ++variant) {
        // The framework has already run SetUp once, so that scene is taken down first, and each
        // variant starts from a fresh one.
        TearDown();
        SetUp();
        if (variant == 0)
            Cloth()->targetTrans.Reset();
        else
            Cloth()->swipeTotal = 0;
        RubThrough({{0, -2.5f}});
        for (Vector2 p : Scrub(400))
            h->Move(p);
        EXPECT_EQ(swipes, 0) << variant;
        EXPECT_TRUE(Cloth()->canMove) << variant;
        h->Release();
    }
}

TEST_F(TouchPracticeTest, ClothStaysInsideItsLimitsAndLiftingDropsIt) {
    // The finger goes on to y = 2 while the cloth halts at 0, so they part and a drop is raised
    // before the release.
    RubThrough({{-5, -1}, {-5, 2}}); // above the upper marker at y = 0
    EXPECT_FLOAT_EQ(Where("Cloth").y, 0);
    EXPECT_EQ(pickUps, 1);
    EXPECT_GE(drops, 1) << "the finger left the clamped cloth";
    const int dropsBefore = drops;
    h->Release();
    EXPECT_EQ(drops, dropsBefore) << "nothing more to leave";

    drops = pickUps = 0;
    RubThrough({{-4.5f, -2}});
    h->Release();
    EXPECT_EQ(pickUps, 1);
    EXPECT_EQ(drops, 1) << "lifting the finger leaves the cloth";
}

TEST_F(TouchPracticeTest, DestroyingTheClothMidRubLeavesNoTween) {
    // The manager is shared and may already hold tweens, so the test compares with this count, not
    // with zero.
    const int before = Engine::Tween::Manager::Default().ActiveCount();
    RubThrough({{0, -2.5f}});
    ASSERT_EQ(swipes, 1);
    ASSERT_GT(Engine::Tween::Manager::Default().ActiveCount(), before) << "the pass cool-down runs";
    Engine::GameObject::Destroy(Object("Cloth"));
    h->Step();
    EXPECT_EQ(Engine::Tween::Manager::Default().ActiveCount(), before);
    // 90 frames are 1.5 s, longer than the one second between passes, so a cool-down that outlived
    // the cloth would have had time to act.
    for (Vector2 p : Scrub(90))
        h->Move(p);
    h->Release();
    EXPECT_EQ(swipes, 1);
}
