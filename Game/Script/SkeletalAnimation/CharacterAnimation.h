#pragma once
// Controller of a child character (Borrik and his friends): knows the names of its clips, remembers
// which one it started last, plays them on track 0 and goes back to idle when a one-shot clip has run
// its length. While active it answers the dressing event by putting on the chosen skin.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"
#include "Engine/Skeleton/SkeletonAnimation.h"
#include "QFXLib/Interface/EventKey.h"

#include <string>
#include <vector>

class CharacterAnimation : public Engine::Component {
public:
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
    std::string idleAnim, runAnim, jumpAnim, happyAnim, sadAnim, specialAnim, wavehandAnim;
    // Entry n + 1 is worn for clothing item n; entry 0 is the character's own look.
    std::vector<std::string> skins;
    AnimState animState = AnimState::None;
    bool isHello = false;

    // The skeleton set in the template, else the one on this object or below it.
    Engine::Skeleton::SkeletonAnimation* SkeletonAnim();
    const std::vector<std::string>& Skins() const { return skins; }

    // Each does nothing when its state is already the current one, so a clip never restarts.
    void PlayIdle();
    void PlayMove();
    void PlayJump();
    void PlayHappy();
    void PlaySad();
    void PlaySpecial();
    void PlayWaveHand();
    void StopMove() { PlayIdle(); }

    // A clip, a voice line, then idle after the clip's length (the return is never cancelled).
    void PlayMenuAnim();
    void PlayHappyAnim();
    void PlayJumpAnim();
    void PlaySadAnim();
    void PlaySpecialAnim();

    float GetTimeAnimation(AnimState state);
    void ChangeSkin(int id);
    void OnChangeSkin(const EventKey::OnChangeSkin& data);
    // A path's waypoint: at point 1 the character shrinks into the distance.
    void OnWaypointChange(int point);

    static void Describe(Engine::Fields<CharacterAnimation>& f);
    std::string_view TypeName() const override { return "CharacterAnimation"; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Play(AnimState state, const std::string& clip, bool loop);
    void IdleAfter(const std::string& clip);
};

template <> struct Engine::EnumNames<CharacterAnimation::AnimState> {
    using S = CharacterAnimation::AnimState;
    static constexpr Engine::EnumName<S> items[] = {
        {S::None, "None"},   {S::Idle, "Idle"}, {S::Run, "Run"},         {S::Jump, "Jump"},
        {S::Happy, "Happy"}, {S::Sad, "Sad"},   {S::Special, "Special"}, {S::WaveHand, "WaveHand"}};
};
