#pragma once
// Starting clips and hearing animation events on a character's skeleton, in one place, so that every
// controller treats a missing skeleton or an empty clip name the same way (nothing happens).

#include "Engine/Core/Object.h"
#include "Engine/Skeleton/AnimationState.h"
#include "Engine/Skeleton/SkeletonAnimation.h"

#include <functional>
#include <string>
#include <string_view>

namespace Engine {
class Component;
}

namespace Helper {

class AnimationHelper {
public:
    // Sets `animName` on `track`, replacing what plays there, when the state exists, the track is not
    // negative and the name is not empty.
    static void PlayAnimation(Engine::Skeleton::AnimationState* state, std::string_view animName, bool isLoop,
                              int track);
    // Calls `onEvent` for every animation event named `eventName`, for as long as the state lives.
    static void AddEvent(Engine::Skeleton::AnimationState* state, const std::string& eventName,
                         std::function<void(const Engine::Skeleton::AnimationNotification&)> onEvent);

    // The controllers' skeleton: the one set in the template, else the first on the controller's own
    // object or below it (which is then remembered).
    static Engine::Skeleton::SkeletonAnimation*
    Resolve(Engine::Ref<Engine::Skeleton::SkeletonAnimation>& skeleton, const Engine::Component& owner);
    static Engine::Skeleton::AnimationState* StateOf(Engine::Skeleton::SkeletonAnimation* skeleton) {
        return skeleton ? skeleton->GetAnimationState() : nullptr;
    }
    // Seconds of the named clip; 0 when there is no such clip, so a return to idle after it is at once.
    static float ClipLength(Engine::Skeleton::SkeletonAnimation* skeleton, std::string_view animName);
};

} // namespace Helper
