// The practice stain as a scratch surface: set-up, completion on lifting the finger, the recording
// threshold, the offset brush and what the image is drawn from.

#include "Engine/Scene/RectTransform.h"
#include "Engine/Scratch/ScratchCardManager.h"
#include "Engine/Scratch/ScratchMask.h"
#include "TouchPracticeFixture.h"

using Engine::Vector2;

namespace {

// Runs on the practice template and looks into the card behind the stain. Fraction is the share
// wiped away, so erasing drives it from 0 up to 1 and restoring from 1 down to 0.
struct ScratchTest : TouchPracticeTest {
    void SetUp() override {
        TouchPracticeTest::SetUp();
        Cloth()->swipeTotal = 0; // the cloth must not stop in the middle of a long wipe
    }
    // Looked up on each call, so it stays valid when a test rebuilds the scene through TearDown
    // and SetUp.
    Engine::Scratch::ScratchCardManager* CardManager() {
        return Object("ScratchCard")->GetComponent<Engine::Scratch::ScratchCardManager>();
    }
    float Fraction() { return CardManager()->Card().Fraction(); }
    // Whether the stain's mask is wiped at a world point.
    bool WipedAt(Vector2 world) {
        const auto& card = CardManager()->Card();
        const Vector2 m = card.Surface().WorldToMask(world);
        return card.Mask().At(static_cast<int>(m.x), static_cast<int>(m.y)) <
               Engine::Scratch::ScratchMask::ScratchedBelow;
    }
};

} // namespace

TEST_F(ScratchTest, EraseCompletesOnlyWhenTheFingerLeavesWithEightyPercent) {
    Manager()->InitScratchErase(Stain());
    // Progress counts only after a short set-up delay; 0.05 s is still too early, as the delay
    // test below shows.
    h->Seconds(0.1f);
    WipeRows(-3.9f, -2.7f); // about a third
    EXPECT_EQ(completes, 0);
    EXPECT_GT(Manager()->lastProgress, 0.2f);
    EXPECT_LT(Manager()->lastProgress, 0.8f);

    // Five rows, from -2.7 to -1.1 in steps of 0.4. The finger stays down so that passing the
    // threshold and lifting can be checked apart.
    WipeRows(-2.7f, -1.1f, /*lift=*/false);
    EXPECT_GE(Manager()->lastProgress, 0.8f);
    EXPECT_EQ(completes, 0) << "never in the middle of a rub";
    h->Release();
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(Fraction(), 1) << "the rest of the dirt vanishes";

    // Later lifts before the next surface complete nothing again.
    RubThrough({{0, -2.5f}});
    h->Release();
    EXPECT_EQ(completes, 1);
}

// Feeds progress straight into OnScratch, since rubbing would not hit 0.8 or 0.2 exactly. Erasing
// completes from 0.8 upwards, restoring from 0.2 downwards, and both wait for the lift.
TEST_F(ScratchTest, CompletionThresholdsAreInclusive) {
    struct Case {
        bool restore;
        float reported;
        bool completes;
    };
    const Case cases[] = {
        {false, 0.79f, false}, {false, 0.8f, true}, {true, 0.21f, false}, {true, 0.2f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.restore ? "restore " : "erase ") << c.reported);
        // Each case needs a new scene and zeroed counters. TearDown goes first because SetUp
        // builds the new harness before the assignment frees the old one, so two would otherwise
        // exist at once.
        TearDown();
        SetUp();
        if (c.restore)
            Manager()->InitScratchRestore(Stain());
        else
            Manager()->InitScratchErase(Stain());
        h->Seconds(0.2f);
        // The finger is on the cloth (away from the stain) when the surface reports.
        h->Press(Where("Cloth"));
        Manager()->OnScratch(c.reported);
        ASSERT_FLOAT_EQ(Manager()->lastProgress, c.reported);
        EXPECT_EQ(completes, 0);
        h->Release();
        EXPECT_EQ(completes, c.completes ? 1 : 0);
    }
}

// The same rubbing now lowers the wiped share. Lifting at or below 0.2 completes the job and
// clears what is left, hence exactly 0 at the end.
TEST_F(ScratchTest, RestoreBringsThePictureBackAndCompletesAtTwentyPercent) {
    Manager()->InitScratchRestore(Stain());
    EXPECT_EQ(Stain()->color.a, 0) << "hidden until the card is ready";
    h->Seconds(0.15f);
    EXPECT_EQ(Stain()->color.a, 1);
    EXPECT_FLOAT_EQ(Fraction(), 1) << "starts all scratched away";
    WipeRows(-3.9f, -1.1f);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(Fraction(), 0) << "the whole picture is back";
}

// A report is recorded only when it passes the last recorded value by more than 0.01 in the
// working direction: up for erasing, down for restoring.
TEST_F(ScratchTest, SmallMovesOfTheProgressAreNotRecorded) {
    Manager()->InitScratchErase(Stain());
    h->Seconds(0.1f);
    struct Step {
        float reported, recorded;
    };
    // From 0, a step of exactly 0.01 is ignored. After 0.799, 0.805 is only 0.006 further and 0.5
    // goes backwards, while 0.81 is 0.011 further and counts.
    const Step erase[] = {{0.005f, 0},      {0.01f, 0},     {0.799f, 0.799f},
                          {0.805f, 0.799f}, {0.5f, 0.799f}, {0.81f, 0.81f}};
    for (const Step& s : erase) {
        Manager()->OnScratch(s.reported);
        EXPECT_FLOAT_EQ(Manager()->lastProgress, s.recorded) << "erase " << s.reported;
    }
    // A new surface also resets the record: for restoring it begins at 1, so 0.995 is too small a
    // move.
    Manager()->InitScratchRestore(Stain());
    h->Seconds(0.15f);
    const Step restore[] = {{0.995f, 1}, {0.6f, 0.6f}, {0.595f, 0.6f}, {0.9f, 0.6f}, {0.58f, 0.58f}};
    for (const Step& s : restore) {
        Manager()->OnScratch(s.reported);
        EXPECT_FLOAT_EQ(Manager()->lastProgress, s.recorded) << "restore " << s.reported;
    }
}

TEST_F(ScratchTest, NothingIsRecordedBeforeTheSetUpDelayHasPassed) {
    RubThrough({{-2, -2.5f}}); // the finger is on the cloth at the stain's edge
    Manager()->InitScratchErase(Stain());
    h->Move({-1.7f, -2.5f});
    h->Move({-1.4f, -2.5f});
    h->Release(); // three frames: 0.05 s
    // Wiping the mask and taking progress are separate steps, so the first can run ahead of the
    // second.
    EXPECT_GT(Fraction(), 0) << "the card was wiped";
    EXPECT_EQ(Manager()->lastProgress, 0) << "but no progress was taken yet";
    EXPECT_EQ(completes, 0);
}

TEST_F(ScratchTest, OffsetBrushWipesWhereTheOffsetPointPassed) {
    Manager()->SetOffset({0, 2, 0});
    Manager()->InitScratchErase(Stain());
    h->Seconds(0.1f);
    // The finger runs along y = -3.6; with the offset of 2 the brush runs along -3.6 + 2 = -1.6.
    RubThrough({{-1.5f, -3.6f}, {1.5f, -3.6f}});
    h->Release();
    EXPECT_TRUE(WipedAt({0, -1.6f})) << "two units above the finger";
    EXPECT_FALSE(WipedAt({0, -3.6f})) << "not under the finger";
    EXPECT_FALSE(CardManager()->Card().Stroking());
}

TEST_F(ScratchTest, TheStainIsDrawnFromItsMaskedPixels) {
    Manager()->InitScratchErase(Stain());
    h->Seconds(0.1f);
    auto texture = Stain()->maskedTexture;
    ASSERT_NE(texture, nullptr);
    // Drawn at its size on the reference screen: 4 x 3 units.
    EXPECT_EQ(texture->width, 432);
    EXPECT_EQ(texture->height, 324);
    // A copy, because the card moves to another surface at the end of the test and alphaAt must
    // still map points on the stain.
    const Engine::Scratch::ScratchSurface surface = CardManager()->Card().Surface();
    auto alphaAt = [&](Vector2 world) {
        const Vector2 m = surface.WorldToMask(world);
        return texture
            ->rgba[(static_cast<std::size_t>(m.y) * texture->width + static_cast<std::size_t>(m.x)) * 4 + 3];
    };
    EXPECT_EQ(alphaAt({0, -2.5f}), 255);
    const std::uint64_t serial = texture->serial;
    RubThrough({{-1, -2.5f}, {1, -2.5f}});
    h->Release();
    EXPECT_GT(texture->serial, serial);
    // Only the last frame's stroke needs uploading.
    EXPECT_GT(texture->dirtyWidth * texture->dirtyHeight, 0);
    // The limit is 432 * 324 / 4 = 34992 pixels, so marking the whole image as changed would fail
    // here.
    EXPECT_LT(texture->dirtyWidth * texture->dirtyHeight, texture->width * texture->height / 4);
    EXPECT_EQ(alphaAt({0, -2.5f}), 0) << "wiped pixels are see-through";
    EXPECT_EQ(alphaAt({0, -1.2f}), 255) << "the rest still shows";

    // A new surface leaves the old image as it was left.
    Manager()->InitScratchRestore(Object("Spot")->GetComponent<Engine::UI::Image>());
    EXPECT_EQ(Stain()->maskedTexture, texture);
    EXPECT_EQ(alphaAt({0, -2.5f}), 0);
}

TEST_F(ScratchTest, ListenersFollowTheObjectsActiveState) {
    Manager()->InitScratchErase(Stain());
    h->Seconds(0.1f);
    Object("Scratch")->SetActive(false);
    h->Step();
    WipeRows(-3.9f, -3.1f);
    EXPECT_EQ(Fraction(), 0) << "an inactive manager hears no PickUpCloth, so the card takes no input";
    Object("Scratch")->SetActive(true);
    h->Step();
    WipeRows(-3.9f, -1.1f);
    EXPECT_EQ(completes, 1);
}
