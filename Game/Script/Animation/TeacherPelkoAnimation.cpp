/*
 * Plays the teacher's clips through Play, which skips a request for the current state.
 * PlayHappyAnim and PlaySadAnim also schedule the return to idle through IdleAfter, while
 * PlayHappy and PlaySad alone schedule none. All turns share the one backToIdle handle, so at most
 * one scheduled return is pending.
 */
#include "Game/Script/Animation/TeacherPelkoAnimation.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/SkeletalAnimation/AnimationHelper.h"

ENGINE_COMPONENT(TeacherPelkoAnimation, "TeacherPelkoAnimation");

using Helper::AnimationHelper;

void TeacherPelkoAnimation::Describe(Engine::Fields<TeacherPelkoAnimation>& f) {
    f.Field("skeletonAnim", &TeacherPelkoAnimation::skeletonAnim);
    f.Field("idleAnim", &TeacherPelkoAnimation::idleAnim);
    f.Field("happyAnim", &TeacherPelkoAnimation::happyAnim);
    f.Field("sadAnim", &TeacherPelkoAnimation::sadAnim);
    f.Field("animState", &TeacherPelkoAnimation::animState);
}

Engine::Skeleton::SkeletonAnimation* TeacherPelkoAnimation::SkeletonAnim() {
    return AnimationHelper::Resolve(skeletonAnim, *this);
}

void TeacherPelkoAnimation::Play(AnimState state, const std::string& clip, bool loop) {
    if (animState == state)
        return;
    animState = state;
    AnimationHelper::PlayAnimation(AnimationHelper::StateOf(SkeletonAnim()), clip, loop, 0);
}

// Killing the old wait protects the new turn. If a 2 s happy turn is followed at 1.5 s by a 1 s
// sad one, idle comes at 2.5 s instead of cutting the sad clip at 2 s.
void TeacherPelkoAnimation::IdleAfter(const std::string& clip) {
    backToIdle.Kill();
    backToIdle = Engine::Tween::DelayedCall(AnimationHelper::ClipLength(SkeletonAnim(), clip), [this] {
                     PlayIdle();
                 }).SetTarget(this, Life());
}

void TeacherPelkoAnimation::PlayIdle() {
    Play(AnimState::Idle, idleAnim, true);
}
void TeacherPelkoAnimation::PlayHappy() {
    Play(AnimState::Happy, happyAnim, false);
}
void TeacherPelkoAnimation::PlaySad() {
    Play(AnimState::Sad, sadAnim, false);
}

void TeacherPelkoAnimation::PlayHappyAnim() {
    PlayHappy();
    IdleAfter(happyAnim);
}

void TeacherPelkoAnimation::PlaySadAnim() {
    PlaySad();
    IdleAfter(sadAnim);
}

// Only Sad selects the sad clip; every other state, Idle included, gets the happy clip's length.
float TeacherPelkoAnimation::GetTimeAnimation(AnimState state) {
    return AnimationHelper::ClipLength(SkeletonAnim(), state == AnimState::Sad ? sadAnim : happyAnim);
}
