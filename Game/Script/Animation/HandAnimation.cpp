/*
 * Plays the hand's two looping clips through one shared Play, which uses animState to drop
 * requests for the state already showing.
 */
#include "Game/Script/Animation/HandAnimation.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Game/Script/SkeletalAnimation/AnimationHelper.h"

ENGINE_COMPONENT(HandAnimation, "HandAnimation");

using Helper::AnimationHelper;

void HandAnimation::Describe(Engine::Fields<HandAnimation>& f) {
    f.Field("skeletonAnim", &HandAnimation::skeletonAnim);
    f.Field("idleAnim", &HandAnimation::idleAnim);
    f.Field("clickAnim", &HandAnimation::clickAnim);
    f.Field("animState", &HandAnimation::animState);
}

Engine::Skeleton::SkeletonAnimation* HandAnimation::SkeletonAnim() {
    return AnimationHelper::Resolve(skeletonAnim, *this);
}

// Without the early return, a repeated request would start the clip again from its beginning.
void HandAnimation::Play(AnimState state, const std::string& clip, bool loop) {
    if (animState == state)
        return;
    animState = state;
    AnimationHelper::PlayAnimation(AnimationHelper::StateOf(SkeletonAnim()), clip, loop, 0);
}

void HandAnimation::PlayIdle() {
    Play(AnimState::Idle, idleAnim, true);
}
// Loops, so the hand keeps tapping until PlayIdle is called; no timer ends it.
void HandAnimation::PlayClick() {
    Play(AnimState::Jump, clickAnim, true);
}
