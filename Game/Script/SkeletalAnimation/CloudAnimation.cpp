/*
 * Runs a screen transition as a chain of delayed steps: close, idle with the caller's action,
 * open, hide. Each step books the next one and keeps it in the single handle tweenCloud, so
 * killing that handle stops the rest of the chain. The transitions counter lets a step notice that
 * the action it called has begun another run.
 */
#include "Game/Script/SkeletalAnimation/CloudAnimation.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/SkeletalAnimation/AnimationHelper.h"

ENGINE_COMPONENT(CloudAnimation, "CloudAnimation");

using Helper::AnimationHelper;

void CloudAnimation::Describe(Engine::Fields<CloudAnimation>& f) {
    f.Field("skeletonAnim", &CloudAnimation::skeletonAnim);
    f.Field("idleAnim", &CloudAnimation::idleAnim);
    f.Field("closeAnim", &CloudAnimation::closeAnim);
    f.Field("openAnim", &CloudAnimation::openAnim);
    f.Field("animState", &CloudAnimation::animState);
}

Engine::Skeleton::SkeletonAnimation* CloudAnimation::SkeletonAnim() {
    return AnimationHelper::Resolve(skeletonAnim, *this);
}

void CloudAnimation::Play(AnimState state, const std::string& clip) {
    // A transition always restarts its clip, even in the same state.
    animState = state;
    AnimationHelper::PlayAnimation(AnimationHelper::StateOf(SkeletonAnim()), clip, false, 0);
}

void CloudAnimation::SetShown(bool shown) {
    if (Engine::Skeleton::SkeletonAnimation* skeleton = SkeletonAnim())
        skeleton->GetGameObject()->SetActive(shown);
}

void CloudAnimation::Step(float seconds, std::function<void()> next) {
    tweenCloud =
        Engine::Tween::DelayedCall(seconds, [next = std::move(next)] { next(); }).SetTarget(this, Life());
}

// Counted from the call, the action runs at 1.0 s, the opening starts at 1.5 s and the cloud is
// hidden at 2.5 s.
void CloudAnimation::TransitionCloud(std::function<void()> onAction) {
    tweenCloud.Kill();
    ++transitions;
    // An earlier run ends by hiding the skeleton's object, so it is shown again before the clip
    // starts.
    SetShown(true);
    Play(AnimState::Close, closeAnim);
    Step(CloseSeconds, [this, onAction = std::move(onAction)] {
        // The action may start a new transition, which kills this step: work from copies.
        CloudAnimation* self = this;
        Engine::Ref<CloudAnimation> alive(self);
        std::function<void()> action = onAction;
        self->Play(AnimState::Idle, self->idleAnim);
        // Read before the action runs. If it is 3 here and the action calls TransitionCloud, the
        // counter becomes 4 and the check below ends this run; going on would overwrite the new
        // run's step in tweenCloud.
        int run = self->transitions;
        if (action)
            action();
        if (!alive || run != self->transitions)
            return; // gone, or the new transition owns the cloud now
        self->Step(RestSeconds, [self] {
            self->Play(AnimState::Open, self->openAnim);
            self->Step(OpenSeconds, [self] { self->SetShown(false); });
        });
    });
}

// Gives the clip's own length, not the fixed step time; every state other than Close gets that of
// openAnim.
float CloudAnimation::GetTimeAnimation(AnimState state) {
    return AnimationHelper::ClipLength(SkeletonAnim(), state == AnimState::Close ? closeAnim : openAnim);
}
