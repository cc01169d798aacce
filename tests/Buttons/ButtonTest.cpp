// The game's buttons under real pointer input: the press feel, once-only clicks, the ripple button
// and the framework button's breathing loop.

#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/Button/RippleButton.h"
#include "QFXLib/Tutorial/Scripts/TutorialManager.h"
#include "QFXLib/UIExtend/UI/CustomButton.h"

#include <gtest/gtest.h>

using Engine::Testing::Harness;

namespace {

// Each test gets its own harness, canvas and sound counter. Buttons are driven through pointer
// input on the harness, and the results are read from their scale and from counters hooked to
// their callbacks.
class Buttons : public ::testing::Test {
protected:
    Harness h;
    int clickSounds = 0;
    Engine::GameObject* canvas = nullptr;

    void SetUp() override {
        // The click sound hook is static, shared by all ButtonBase objects, and this lambda
        // captures the fixture. TearDown has to clear it, or the hook would keep pointing at a
        // fixture that is gone.
        ButtonBase::SetClickSound([this] { ++clickSounds; });
        canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
    }
    void TearDown() override { ButtonBase::SetClickSound(nullptr); }

    // Builds a 200 by 200 button of type B under the canvas and runs one frame. Anything that must
    // be set before that first frame, such as a resting scale other than 1, needs the button built
    // by hand instead. Two buttons made here lie on the same spot until one is moved.
    template <class B> B* Make(const char* name = "Button") {
        Engine::GameObject* o = Engine::GameObject::Create(name, canvas->GetTransform(), true);
        o->GetRectTransform()->SetSizeDelta({200, 200});
        o->AddComponent<Engine::UI::Image>();
        B* b = o->AddComponent<B>();
        h.Step(); // first frame: the resting scale is recorded
        return b;
    }
    Engine::Vector2 Centre(Engine::Component* c) { return Harness::CentreOf(*c->GetGameObject()); }
    static float ScaleX(Engine::Component* c) { return c->GetTransform()->LocalScale().x; }
};

TEST_F(Buttons, ButtonBaseSwellsWhileHeldAndSnapsBackOnRelease) {
    auto* b = Make<ButtonBase>();
    int clicks = 0;
    b->onClick += Engine::Callback<>([&] { ++clicks; });
    h.Press(Centre(b));
    // Read straight after the press, while the swell is still on its way from 1 to 1.05. A scale
    // that jumped to its end value would fail the upper bound.
    const float early = ScaleX(b);
    EXPECT_GT(early, 1.0f);
    EXPECT_LT(early, 1.05f) << "the swell takes 0.1 s";
    h.Seconds(0.2f);
    EXPECT_FLOAT_EQ(ScaleX(b), 1.05f);
    h.Release();
    // The test lets no time pass between the release and this check, so the return has to be
    // immediate and not a ramp.
    EXPECT_FLOAT_EQ(ScaleX(b), 1.0f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickSounds, 1);
}

TEST_F(Buttons, SwellIsRelativeToTheRestingScale) {
    Engine::GameObject* o = Engine::GameObject::Create("Big", canvas->GetTransform(), true);
    o->GetRectTransform()->SetSizeDelta({200, 200});
    // The scale is set before the component's first frame, because that is when the resting scale
    // is recorded. The swell then multiplies it: 2 x 1.05 = 2.1, and the release goes back to 2,
    // not to 1.
    o->GetTransform()->SetLocalScale({2, 2, 1});
    o->AddComponent<Engine::UI::Image>();
    auto* b = o->AddComponent<ButtonBase>();
    h.Step();
    h.Press(Centre(b));
    h.Seconds(0.2f);
    EXPECT_FLOAT_EQ(ScaleX(b), 2.1f);
    h.Release();
    EXPECT_FLOAT_EQ(ScaleX(b), 2.0f);
}

TEST_F(Buttons, DisabledButtonBaseNeitherSwellsNorSoundsNorFires) {
    auto* b = Make<ButtonBase>();
    b->interactable = false;
    int clicks = 0;
    b->onClick += Engine::Callback<>([&] { ++clicks; });
    h.Press(Centre(b));
    h.Seconds(0.2f);
    // The pointer is still held here, well past the 0.1 s of the swell, so an unchanged scale
    // means the press had no effect.
    EXPECT_FLOAT_EQ(ScaleX(b), 1.0f);
    h.Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(clickSounds, 0);
}

TEST_F(Buttons, OnceOnlyButtonsFireOncePerActivation) {
    auto* base = Make<ButtonBase>("Base");
    auto* ripple = Make<RippleButton>("Ripple");
    // Moves the second button by twice its width, so that each tap lands on one button only.
    ripple->GetRectTransform()->SetAnchoredPosition({400, 0});
    base->invokeOnce = true;
    ripple->invokeOnce = true;
    int baseClicks = 0, rippleClicks = 0;
    base->onClick += Engine::Callback<>([&] { ++baseClicks; });
    ripple->onClick += Engine::Callback<>([&] { ++rippleClicks; });

    // Both buttons are tapped twice, and the second tap must not add to the counts.
    for (int i = 0; i < 2; ++i) {
        h.Tap(Centre(base));
        h.Tap(Centre(ripple));
    }
    EXPECT_EQ(baseClicks, 1);
    EXPECT_EQ(rippleClicks, 1);

    // Becoming active again re-arms them; so does ResetInvokeState.
    base->GetGameObject()->SetActive(false);
    base->GetGameObject()->SetActive(true);
    // The ripple button stays active throughout, so only this call can re-arm it, while the base
    // button is re-armed by being switched off and on.
    ripple->ResetInvokeState();
    h.Tap(Centre(base));
    h.Tap(Centre(ripple));
    EXPECT_EQ(baseClicks, 2);
    EXPECT_EQ(rippleClicks, 2);
}

TEST_F(Buttons, RippleButtonSwellsFurtherAndMakesNoSound) {
    auto* b = Make<RippleButton>();
    int clicks = 0;
    b->onClick += Engine::Callback<>([&] { ++clicks; });
    h.Press(Centre(b));
    h.Seconds(0.2f);
    EXPECT_FLOAT_EQ(ScaleX(b), 1.2f);
    h.Release();
    EXPECT_FLOAT_EQ(ScaleX(b), 1.0f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickSounds, 0);
}

TEST_F(Buttons, ExitRampReturnsToTheRestingScale) {
    auto* b = Make<ButtonBase>();
    // Sets the swollen scale by hand, without a press. The resting scale recorded in Make is still
    // 1, and that is what the ramp must reach.
    b->GetTransform()->SetLocalScale({1.05f, 1.05f, 1});
    b->StartRoutine(b->StartExit());
    h.Step();
    // One frame in, the scale must already be shrinking; the 0.2 s that follow let the ramp
    // finish.
    EXPECT_LT(ScaleX(b), 1.05f);
    h.Seconds(0.2f);
    EXPECT_FLOAT_EQ(ScaleX(b), 1.0f);
}

TEST_F(Buttons, CustomButtonSwellsOnPressAndSettlesOnRelease) {
    auto* b = Make<QFX::UIExtend::CustomButton>();
    int clicks = 0, downs = 0, ups = 0;
    b->OnClick += Engine::Callback<>([&] { ++clicks; });
    b->OnPointerDown += Engine::Callback<>([&] { ++downs; });
    b->OnPointerUp += Engine::Callback<>([&] { ++ups; });
    h.Press(Centre(b));
    h.Seconds(0.5f);
    EXPECT_NEAR(ScaleX(b), 1.2f, 1e-4);
    h.Release();
    // Unlike ButtonBase, this button is given time to settle after the release, and it is compared
    // with a tolerance.
    h.Seconds(0.2f);
    EXPECT_NEAR(ScaleX(b), 1.0f, 1e-4);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(Buttons, CustomButtonKeepsBreathingAfterAPress) {
    Engine::GameObject* o = Engine::GameObject::Create("Breathing", canvas->GetTransform(), true);
    o->GetRectTransform()->SetSizeDelta({200, 200});
    o->AddComponent<Engine::UI::Image>();
    auto* b = o->AddComponent<QFX::UIExtend::CustomButton>();
    // The loop is switched on before the first frame, which is why Make, with its built-in step,
    // is not used here.
    b->scaleLoop = true;
    h.Step();
    h.Seconds(0.2f);
    // The tap comes while the loop is running. The press and release animations take over the
    // scale, and afterwards the current tweener must be the endless loop again.
    h.Tap(Centre(b));
    ASSERT_TRUE(b->CurrentTweener().IsActive());
    EXPECT_EQ(b->CurrentTweener().Duration(), -1) << "loops for ever";
    // Over a few loops the scale keeps moving between the resting scale and 1.2 times it.
    float low = 10, high = 0;
    // The bounds start outside the possible range, so the first frame replaces both. They then
    // collect the extremes, which shows real movement where a single reading could not.
    for (int i = 0; i < 120; ++i) {
        h.Step();
        low = std::min(low, ScaleX(b));
        high = std::max(high, ScaleX(b));
    }
    EXPECT_NEAR(low, 1.0f, 0.02f);
    EXPECT_NEAR(high, 1.2f, 0.02f);
}

TEST_F(Buttons, CustomButtonThatIsNotInteractableLetsThePointerThrough) {
    auto* b = Make<QFX::UIExtend::CustomButton>();
    int clicks = 0;
    b->OnClick += Engine::Callback<>([&] { ++clicks; });
    // Switching interaction off blocks the pointer path only: the tap leaves the count at 0, and
    // InvokeManual then raises it to 1.
    b->SetInteractable(false);
    EXPECT_FALSE(b->Interactable());
    h.Tap(Centre(b));
    EXPECT_EQ(clicks, 0);
    b->InvokeManual();
    EXPECT_EQ(clicks, 1) << "a manual invoke does not ask the pointer";
}

} // namespace

namespace {

// Runs the same sequence twice, with stopTutorial on and then off. The hint pointer is brought up,
// the button is tapped, and after a full idle stretch the hint must be gone in the first pass and
// back in the second.
TEST_F(Buttons, CustomButtonClickEndsTheHintPointerUnlessToldNotTo) {
    for (bool stop : {true, false}) {
        auto* b = Make<QFX::UIExtend::CustomButton>(stop ? "Stops" : "Keeps");
        b->stopTutorial = stop;
        QFX::Tutorial::TutorialManager* tutorial = QFX::Tutorial::TutorialManager::Instance();
        ASSERT_NE(tutorial, nullptr);
        tutorial->StartPointer(Engine::Vector3{3, -2, 0}, true);
        // The pointer appears only after its start delay, so the test waits that long and half a
        // second more before it taps.
        h.Seconds(tutorial->DelayStartTime() + 0.5f);
        ASSERT_TRUE(tutorial->PointerShown());
        h.Tap(Centre(b));
        // Without the stop, the hint comes back after the next idle stretch.
        h.Seconds(tutorial->NoReactTime() + 1.5f);
        EXPECT_EQ(tutorial->PointerShown(), !stop) << (stop ? "stopTutorial on" : "stopTutorial off");
        // Ends the hint and removes the button before the next pass. Otherwise the second pass
        // would begin with a hint left over and with two buttons on the same spot.
        tutorial->Stop();
        h.Step(2);
        Engine::GameObject::Destroy(b->GetGameObject());
        h.Step();
    }
}

} // namespace
