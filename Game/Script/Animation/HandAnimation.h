#pragma once
// Controller of the animated tutorial hand of the sessions: resting and tapping clips on track 0.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"
#include "Engine/Skeleton/SkeletonAnimation.h"

#include <string>

class HandAnimation : public Engine::Component {
public:
    // The same members and values as the children's states; the tap counts as Jump.
    enum class AnimState {
        None = 0,
        Idle = 1,
        Run = 2,
        Jump = 3,
        Happy = 4,
        Sad = 5,
        Special = 6,
        WaveHand = 7
    };

    Engine::Ref<Engine::Skeleton::SkeletonAnimation> skeletonAnim;
    std::string idleAnim, clickAnim;
    AnimState animState = AnimState::None;

    Engine::Skeleton::SkeletonAnimation* SkeletonAnim();

    // Each does nothing in its own state; both clips loop.
    void PlayIdle();
    void PlayClick();

    static void Describe(Engine::Fields<HandAnimation>& f);
    std::string_view TypeName() const override { return "HandAnimation"; }

private:
    void Play(AnimState state, const std::string& clip, bool loop);
};

template <> struct Engine::EnumNames<HandAnimation::AnimState> {
    using S = HandAnimation::AnimState;
    static constexpr Engine::EnumName<S> items[] = {
        {S::None, "None"},   {S::Idle, "Idle"}, {S::Run, "Run"},         {S::Jump, "Jump"},
        {S::Happy, "Happy"}, {S::Sad, "Sad"},   {S::Special, "Special"}, {S::WaveHand, "WaveHand"}};
};
