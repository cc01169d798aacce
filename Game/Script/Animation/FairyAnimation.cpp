/*
 * Switches the fairy between skeleton clips, with animState as the memory of what was last asked
 * for. The public play methods go through Play, which ignores a request for the current state.
 * PlayPointAnim adds a timed return to flying, measured from the point clip's length.
 */
#include "Game/Script/Animation/FairyAnimation.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/SkeletalAnimation/AnimationHelper.h"

ENGINE_COMPONENT(FairyAnimation, "FairyAnimation");

using Helper::AnimationHelper;

void FairyAnimation::Describe(Engine::Fields<FairyAnimation>& f) {
    f.Field("skeletonAnim", &FairyAnimation::skeletonAnim);
    f.Field("idleAnim", &FairyAnimation::idleAnim);
    f.Field("flyAnim", &FairyAnimation::flyAnim);
    f.Field("pointAnim", &FairyAnimation::pointAnim);
    f.Field("animState", &FairyAnimation::animState);
}

Engine::Skeleton::SkeletonAnimation* FairyAnimation::SkeletonAnim() {
    return AnimationHelper::Resolve(skeletonAnim, *this);
}

// The early return keeps a looping clip from restarting when callers repeat a request, for example
// every frame.
void FairyAnimation::Play(AnimState state, const std::string& clip, bool loop) {
    if (animState == state)
        return;
    animState = state;
    AnimationHelper::PlayAnimation(AnimationHelper::StateOf(SkeletonAnim()), clip, loop, 0);
}

void FairyAnimation::PlayIdle() {
    Play(AnimState::Idle, idleAnim, true);
}
void FairyAnimation::PlayFly() {
    Play(AnimState::Fly, flyAnim, true);
}
void FairyAnimation::PlayPoint() {
    Play(AnimState::Point, pointAnim, false);
}

// The point clip does not loop, so the delayed call supplies the next motion. It is tied to this
// component's Life() because the lambda uses this. If the fairy already flies when it fires,
// PlayFly does nothing.
void FairyAnimation::PlayPointAnim() {
    PlayPoint();
    Engine::Tween::DelayedCall(AnimationHelper::ClipLength(SkeletonAnim(), pointAnim), [this] {
        PlayFly();
    }).SetTarget(this, Life());
}

// Any state other than Idle and Point, None included, gets the fly clip's length.
float FairyAnimation::GetTimeAnimation(AnimState state) {
    const std::string& clip = state == AnimState::Idle    ? idleAnim
                              : state == AnimState::Point ? pointAnim
                                                          : flyAnim;
    return AnimationHelper::ClipLength(SkeletonAnim(), clip);
}
