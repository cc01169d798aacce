#pragma once
// Controller of the teacher Pelko: idle, happy and sad clips on track 0; a happy or sad turn goes
// back to idle after its length (a new turn replaces the wait of the one before).

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"
#include "Engine/Skeleton/SkeletonAnimation.h"
#include "Engine/Tween/Handle.h"

#include <string>

class TeacherPelkoAnimation : public Engine::Component {
public:
    // The same members and values as the children's states.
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
    std::string idleAnim, happyAnim, sadAnim;
    AnimState animState = AnimState::None;

    Engine::Skeleton::SkeletonAnimation* SkeletonAnim();

    // Each does nothing in its own state.
    void PlayIdle();
    void PlayHappy();
    void PlaySad();
    void PlayHappyAnim();
    void PlaySadAnim();
    float GetTimeAnimation(AnimState state);

    static void Describe(Engine::Fields<TeacherPelkoAnimation>& f);
    std::string_view TypeName() const override { return "TeacherPelkoAnimation"; }

protected:
    void OnDestroy() override { backToIdle.Kill(); }

private:
    void Play(AnimState state, const std::string& clip, bool loop);
    void IdleAfter(const std::string& clip);

    Engine::Tween::Handle backToIdle; // the last turn's way back to idle
};

template <> struct Engine::EnumNames<TeacherPelkoAnimation::AnimState> {
    using S = TeacherPelkoAnimation::AnimState;
    static constexpr Engine::EnumName<S> items[] = {
        {S::None, "None"},   {S::Idle, "Idle"}, {S::Run, "Run"},         {S::Jump, "Jump"},
        {S::Happy, "Happy"}, {S::Sad, "Sad"},   {S::Special, "Special"}, {S::WaveHand, "WaveHand"}};
};
