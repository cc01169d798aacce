#pragma once
// The cloud of the screen transitions: it closes over the screen, rests while the caller swaps what
// is behind it, opens again and hides. A new transition cancels what is left of a running one.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"
#include "Engine/Skeleton/SkeletonAnimation.h"
#include "Engine/Tween/Handle.h"

#include <functional>
#include <string>

class CloudAnimation : public Engine::Component {
public:
    enum class AnimState { None = 0, Idle = 1, Open = 2, Close = 3 };

    // Fixed step times of a transition (not the clips' lengths).
    static constexpr float CloseSeconds = 1.0f;
    static constexpr float RestSeconds = 0.5f;
    static constexpr float OpenSeconds = 1.0f;

    Engine::Ref<Engine::Skeleton::SkeletonAnimation> skeletonAnim;
    std::string idleAnim, closeAnim, openAnim;
    AnimState animState = AnimState::None;
    Engine::Tween::Handle tweenCloud;

    Engine::Skeleton::SkeletonAnimation* SkeletonAnim();

    // Close (1 s), then rest and call `onAction` (0.5 s), then open (1 s), then hide.
    void TransitionCloud(std::function<void()> onAction);
    float GetTimeAnimation(AnimState state);

    static void Describe(Engine::Fields<CloudAnimation>& f);
    std::string_view TypeName() const override { return "CloudAnimation"; }

protected:
    void OnDestroy() override { tweenCloud.Kill(); }

private:
    void Play(AnimState state, const std::string& clip);
    void SetShown(bool shown);
    void Step(float seconds, std::function<void()> next);

    int transitions = 0;
};

template <> struct Engine::EnumNames<CloudAnimation::AnimState> {
    using S = CloudAnimation::AnimState;
    static constexpr Engine::EnumName<S> items[] = {
        {S::None, "None"}, {S::Idle, "Idle"}, {S::Open, "Open"}, {S::Close, "Close"}};
};
