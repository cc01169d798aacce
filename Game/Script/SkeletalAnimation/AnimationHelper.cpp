/*
 * Wraps skeleton calls for character controllers, with the guards in front so that callers need
 * none. A controller can resolve its skeleton, take the state with StateOf and pass that on; a
 * null from either step makes the next call do nothing.
 */
#include "Game/Script/SkeletalAnimation/AnimationHelper.h"

#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"

namespace Helper {

void AnimationHelper::PlayAnimation(Engine::Skeleton::AnimationState* state, std::string_view animName,
                                    bool isLoop, int track) {
    if (!state || track < 0 || animName.empty())
        return;
    state->SetAnimation(track, animName, isLoop);
}

void AnimationHelper::AddEvent(Engine::Skeleton::AnimationState* state, const std::string& eventName,
                               std::function<void(const Engine::Skeleton::AnimationNotification&)> onEvent) {
    if (!state || eventName.empty() || !onEvent)
        return;
    state->AddEventListener(eventName, std::move(onEvent));
}

// Writes the skeleton it finds into the caller's Ref, so the search runs again only when that Ref
// is empty or its object is gone.
Engine::Skeleton::SkeletonAnimation*
AnimationHelper::Resolve(Engine::Ref<Engine::Skeleton::SkeletonAnimation>& skeleton,
                         const Engine::Component& owner) {
    if (auto* live = skeleton.Get())
        return live;
    Engine::GameObject* object = owner.GetGameObject();
    if (!object)
        return nullptr;
    auto* found = object->GetComponentInChildren<Engine::Skeleton::SkeletonAnimation>(true);
    if (found)
        skeleton = found;
    return found;
}

// A negative duration also becomes 0, so callers can use the result as a delay.
float AnimationHelper::ClipLength(Engine::Skeleton::SkeletonAnimation* skeleton, std::string_view animName) {
    if (!skeleton || animName.empty())
        return 0;
    float length = skeleton->ClipDuration(animName);
    return length > 0 ? length : 0;
}

} // namespace Helper
