#pragma once
// Controller of the fairy: idle, flying and pointing clips on track 0; a point goes back to flying
// after its length.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"
#include "Engine/Skeleton/SkeletonAnimation.h"

#include <string>

class FairyAnimation : public Engine::Component {
public:
    enum class AnimState { None = 0, Idle = 1, Fly = 2, Point = 3 };

    Engine::Ref<Engine::Skeleton::SkeletonAnimation> skeletonAnim;
    std::string idleAnim, flyAnim, pointAnim;
    AnimState animState = AnimState::None;

    Engine::Skeleton::SkeletonAnimation* SkeletonAnim();

    // Each does nothing in its own state.
    void PlayIdle();
    void PlayFly();
    void PlayPoint();
    // Points, then flies again after the point clip's length.
    void PlayPointAnim();
    float GetTimeAnimation(AnimState state);

    static void Describe(Engine::Fields<FairyAnimation>& f);
    std::string_view TypeName() const override { return "FairyAnimation"; }

private:
    void Play(AnimState state, const std::string& clip, bool loop);
};

template <> struct Engine::EnumNames<FairyAnimation::AnimState> {
    using S = FairyAnimation::AnimState;
    static constexpr Engine::EnumName<S> items[] = {
        {S::None, "None"}, {S::Idle, "Idle"}, {S::Fly, "Fly"}, {S::Point, "Point"}};
};
