// The tutorial pointer's waiting rules on both clocks, through touches on the running engine.

#include "Engine/Runtime/Time.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "QFXLib/Tutorial/Scripts/TutorialManager.h"

#include <gtest/gtest.h>

using namespace Engine;
using QFX::Tutorial::TutorialManager;

namespace {

// One touch: down in one frame, up in the next.
void Touch(Testing::Harness& h) {
    // The touch takes frames of its own, so the tests check 0.1 to 0.2 s either side of a limit
    // instead of on the exact frame.
    h.Press({-6, -3});
    h.Step(1);
    h.Release();
    h.Step(1);
}

// Steps frame by frame until the hint shows; false if it has not within `seconds`.
bool StepUntilShown(Testing::Harness& h, TutorialManager* tut, float seconds) {
    // For 3.1 s this allows about 187 frames. Looking before each step stops on the first frame
    // that shows the hint, so a caller can time the animation from its start.
    for (int frame = 0; frame < static_cast<int>(seconds * 60) + 1; ++frame) {
        if (tut->PointerShown())
            return true;
        h.Step(1);
    }
    return tut->PointerShown();
}

// The harness is a member, so it is already running when the constructor body asks for the
// manager.
struct Pointer {
    Testing::Harness h;
    TutorialManager* tut = nullptr;
    Pointer() {
        tut = TutorialManager::Instance();
        // An EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_NE(tut, nullptr);
    }
};

} // namespace

// The timing tests below are built on these values: 3 s before the first hint, 5 s after a touch
// that hid one, and 7 units per second for drags.
TEST(TutorialPointer, TemplateGivesTheDefaultsAndAHiddenPointer) {
    Pointer p;
    ASSERT_TRUE(p.tut->pointerTrans);
    ASSERT_TRUE(p.tut->imageTrans);
    EXPECT_FALSE(p.tut->PointerShown());
    EXPECT_EQ(p.tut->DelayStartTime(), 3);
    EXPECT_EQ(p.tut->NoReactTime(), 5);
    EXPECT_EQ(p.tut->PointerVelocity(), 7);
    EXPECT_EQ(TutorialManager::Instance(), p.tut);
}

TEST(TutorialPointer, FirstHintAfterThreeIdleSecondsThenFiveAfterATouch) {
    Pointer p;
    p.tut->StartPointer(Vector3{2, 1, 0}, true);
    p.h.Seconds(2.9f);
    EXPECT_FALSE(p.tut->PointerShown());
    p.h.Seconds(0.2f);
    ASSERT_TRUE(p.tut->PointerShown());
    EXPECT_NEAR(p.tut->pointerTrans->Position().x, 2, 1e-3f);
    EXPECT_NEAR(p.tut->pointerTrans->Position().y, 1, 1e-3f);

    // The touch hides the hint at once and starts the longer wait: still hidden after 4.8 s, back
    // by 5.1 s.
    Touch(p.h);
    EXPECT_FALSE(p.tut->PointerShown());
    p.h.Seconds(4.8f);
    EXPECT_FALSE(p.tut->PointerShown());
    p.h.Seconds(0.3f);
    EXPECT_TRUE(p.tut->PointerShown());
}

// Almost 5 s pass after the start, but only 2.8 s after the touch, so the hint stays away. It then
// shows by 3.1 s, which proves that the five-second wait does not apply before a first hint.
TEST(TutorialPointer, TouchDuringTheFirstWaitRestartsTheThreeSeconds) {
    Pointer p;
    p.tut->StartPointer(Vector3{0, 0, 0}, true);
    p.h.Seconds(2.0f);
    Touch(p.h);
    p.h.Seconds(2.8f);
    EXPECT_FALSE(p.tut->PointerShown());
    p.h.Seconds(0.3f);
    EXPECT_TRUE(p.tut->PointerShown());
}

// Twelve idle seconds add up over the six rounds, far more than either wait, but no single stretch
// reaches 3 s.
TEST(TutorialPointer, TouchesEveryTwoSecondsKeepTheHintAway) {
    Pointer p;
    p.tut->StartPointer(Vector3{0, 0, 0}, true);
    for (int i = 0; i < 6; ++i) {
        p.h.Seconds(2.0f);
        Touch(p.h);
        EXPECT_FALSE(p.tut->PointerShown()) << "touch " << i;
    }
}

TEST(TutorialPointer, IdleTimeAndTapGestureRunOnRealTimeWhileTheGameIsPaused) {
    Pointer p;
    Time::SetTimeScale(0);
    p.tut->StartPointer(Vector3{1, 0, 0}, false);
    // Game time stands still here, so the hint can only appear if the wait counts real time.
    ASSERT_TRUE(StepUntilShown(p.h, p.tut, 3.1f));
    EXPECT_EQ(p.tut->pointerTrans->LocalScale(), (Vector3{-1, 1, 1})); // mirrored hand
    // Down from the top of the tap to the point in 0.5 s, and back up in the next 0.5 s.
    p.h.Seconds(0.25f);
    // Halfway down from 100 to 0. One frame moves the image by about 3.3, so the tolerance of 5
    // forgives being one frame off.
    EXPECT_NEAR(p.tut->imageTrans->AnchoredPosition().x, 50, 5);
    p.h.Seconds(0.25f);
    EXPECT_NEAR(p.tut->imageTrans->AnchoredPosition().x, 0, 5);
    p.h.Seconds(0.5f);
    EXPECT_NEAR(p.tut->imageTrans->AnchoredPosition().x, 100, 5);
}

TEST(TutorialPointer, DragHintMovesOnGameTimeOnly) {
    Pointer p;
    p.tut->StartPointer(Vector3{-3, 0, 0}, Vector3{4, 0, 0}, true);
    ASSERT_TRUE(StepUntilShown(p.h, p.tut, 3.1f));
    p.h.Seconds(0.5f);
    float x = p.tut->pointerTrans->Position().x;
    EXPECT_NEAR(x, -3 + 7 * 0.5f, 0.3f); // 7 units per second
    Time::SetTimeScale(0);
    p.h.Seconds(0.5f);
    // Compared exactly: with the time scale at 0 the drag must not move at all, unlike the tap
    // gesture above.
    EXPECT_EQ(p.tut->pointerTrans->Position().x, x);
}

TEST(TutorialPointer, FollowHintTracksAMovingObject) {
    Pointer p;
    Transform* target = GameObject::Create("Target")->GetTransform();
    target->SetPosition({1, 1, 0});
    p.tut->StartPointer(target, true);
    p.h.Seconds(3.1f);
    ASSERT_TRUE(p.tut->PointerShown());
    // The target moves while the hint is showing, and a single frame must be enough for the
    // pointer to catch up.
    target->SetPosition({-2, 3, 0});
    p.h.Step(1);
    EXPECT_NEAR(p.tut->pointerTrans->Position().x, -2, 1e-3f);
    EXPECT_NEAR(p.tut->pointerTrans->Position().y, 3, 1e-3f);
}

TEST(TutorialPointer, StopEndsGuidanceUntilTheNextStart) {
    Pointer p;
    p.tut->StartPointer(Vector3{0, 0, 0}, true);
    p.h.Seconds(3.1f);
    ASSERT_TRUE(p.tut->PointerShown());
    p.tut->Stop();
    p.h.Step(1);
    EXPECT_FALSE(p.tut->PointerShown());
    // Longer than both the 3 s and the 5 s wait, so a timer left running would show the hint here.
    p.h.Seconds(6);
    EXPECT_FALSE(p.tut->PointerShown());
    p.tut->StartPointer(Vector3{0, 0, 0}, true);
    p.h.Seconds(3.1f);
    EXPECT_TRUE(p.tut->PointerShown());
}

TEST(TutorialPointer, DemoSceneShowsTheFirstHintOnThePlayButtonAfterThreeSeconds) {
    // The scene starts the guidance itself; nothing here calls StartPointer. The manager is
    // fetched after loading, which is why the Pointer struct is not used.
    Testing::Harness h;
    ASSERT_TRUE(h.LoadScene("TutorialDemo"));
    h.Seconds(2.9f);
    TutorialManager* tut = TutorialManager::Instance();
    ASSERT_NE(tut, nullptr);
    EXPECT_FALSE(tut->PointerShown());
    h.Seconds(0.2f);
    ASSERT_TRUE(tut->PointerShown());
    Vector2 play = Testing::Harness::CentreOf(*h.Find("Canvas/Play"));
    EXPECT_NEAR(tut->pointerTrans->Position().x, play.x, 0.05f);
    EXPECT_NEAR(tut->pointerTrans->Position().y, play.y, 0.05f);
}
