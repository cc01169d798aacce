// A button's attention animation moves and throbs it, and deactivating it puts the button back.

#include "Game/Script/Animation/ButtonAnimation.h"

#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"

#include <gtest/gtest.h>

namespace {

// The button type is set before the first step, so the first frame already runs with Switch. The
// start position is read back from the transform and serves as the reference for both the nudge
// and the return.
TEST(ButtonAnimation, SwitchNudgesSidewaysAndDeactivatingPutsItBack) {
    Engine::Testing::Harness h;
    Engine::GameObject* canvas = Engine::GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Engine::UI::Canvas>();
    Engine::GameObject* o = Engine::GameObject::Create("Arrow", canvas->GetTransform(), true);
    o->GetTransform()->SetPosition({2, 1, 0});
    const Engine::Vector3 start = o->GetTransform()->Position();
    auto* anim = o->AddComponent<ButtonAnimation>();
    anim->buttonType = ButtonAnimation::ButtonType::Switch;
    h.Step();
    h.Seconds(0.5f);
    // Half a second in, the button should be a quarter of a unit left of its start: from x = 2 to
    // about 1.75.
    EXPECT_NEAR(o->GetTransform()->Position().x, start.x - 0.25f, 0.02f)
        << "a right-way-up button nudges left";
    EXPECT_GT(o->GetTransform()->LocalScale().x, 1.0f);

    // No step follows the deactivation, so position, scale and both tweens must already be settled
    // when SetActive returns. A tween left running would go on moving the button away from its
    // place.
    o->SetActive(false);
    EXPECT_NEAR(o->GetTransform()->Position().x, start.x, 1e-5f);
    EXPECT_NEAR(o->GetTransform()->Position().y, start.y, 1e-5f);
    EXPECT_EQ(o->GetTransform()->LocalScale(), (Engine::Vector3{1, 1, 1}));
    EXPECT_FALSE(anim->tween.IsActive());
    EXPECT_FALSE(anim->scaleTween.IsActive());
}

TEST(ButtonAnimation, PlayBouncesAgainAndAgain) {
    Engine::Testing::Harness h;
    Engine::GameObject* o = Engine::GameObject::Create("Play");
    auto* anim = o->AddComponent<ButtonAnimation>();
    anim->buttonType = ButtonAnimation::ButtonType::Play;
    h.Step();
    // Each bounce waits 0.5 to 2.5 s and lasts 0.7 s: in 10 s there are at least three.
    int bounces = 0;
    // Remembers whether the last frame was above 1.1, so that a bounce counts once, on the way up,
    // however many frames it stays there.
    bool up = false;
    // At 60 frames a second this is 10 s. The slowest bounce takes 2.5 + 0.7 = 3.2 s, so three
    // need 9.6 s at most.
    for (int i = 0; i < 600; ++i) {
        h.Step();
        const bool nowUp = o->GetTransform()->LocalScale().x > 1.1f;
        if (nowUp && !up)
            ++bounces;
        up = nowUp;
    }
    EXPECT_GE(bounces, 3);
    EXPECT_LE(o->GetTransform()->LocalScale().x, 1.2f + 1e-4f) << "each bounce starts from rest";
}

} // namespace
