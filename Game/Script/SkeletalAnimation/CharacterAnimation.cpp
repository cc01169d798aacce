/*
 * Plays a character's skeleton clips by state and changes its skin. The plain play methods go
 * through Play, which remembers the state and ignores a repeat of it; the ones ending in Anim also
 * book a return to idle after the clip's length, some with a sound. That return matters for the
 * next request, since a one-shot clip can start again only once animState has moved on. The skin
 * event, heard between OnEnable and OnDisable, puts on the skin and then plays the celebration.
 */
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/SkeletalAnimation/AnimationHelper.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

ENGINE_COMPONENT(CharacterAnimation, "CharacterAnimation");

using Helper::AnimationHelper;

void CharacterAnimation::Describe(Engine::Fields<CharacterAnimation>& f) {
    f.Field("skeletonAnim", &CharacterAnimation::skeletonAnim);
    f.Field("idleAnim", &CharacterAnimation::idleAnim);
    f.Field("runAnim", &CharacterAnimation::runAnim);
    f.Field("jumpAnim", &CharacterAnimation::jumpAnim);
    f.Field("happyAnim", &CharacterAnimation::happyAnim);
    f.Field("sadAnim", &CharacterAnimation::sadAnim);
    f.Field("specialAnim", &CharacterAnimation::specialAnim);
    f.Field("wavehandAnim", &CharacterAnimation::wavehandAnim);
    f.Field("skins", &CharacterAnimation::skins);
    f.Field("animState", &CharacterAnimation::animState);
    f.Field("isHello", &CharacterAnimation::isHello);
}

Engine::Skeleton::SkeletonAnimation* CharacterAnimation::SkeletonAnim() {
    return AnimationHelper::Resolve(skeletonAnim, *this);
}

// Only a character marked isHello waves and greets on creation; the others start no clip here.
void CharacterAnimation::OnCreate() {
    if (isHello)
        PlayMenuAnim();
}

void CharacterAnimation::OnEnable() {
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnChangeSkin>(
        Engine::MakeCallback(this, &CharacterAnimation::OnChangeSkin));
}

// Names the same object and method as OnEnable, so the two must be changed together.
void CharacterAnimation::OnDisable() {
    QFX::EventDispatcher::Instance().RemoveListener<EventKey::OnChangeSkin>(
        Engine::MakeCallback(this, &CharacterAnimation::OnChangeSkin));
}

// Compares states, not clip names: PlayMove called on every frame starts runAnim once, at the
// change to Run, and the later calls return early.
void CharacterAnimation::Play(AnimState state, const std::string& clip, bool loop) {
    if (animState == state)
        return;
    animState = state;
    AnimationHelper::PlayAnimation(AnimationHelper::StateOf(SkeletonAnim()), clip, loop, 0);
}

// The delay is counted from this call, whatever starts in the meantime. If a jump clip lasts 1 s
// and PlayMove follows 0.4 s after PlayJumpAnim, the character still goes to idle 0.6 s later. The
// lambda holds a raw this, which is why the call is bound to the component with SetTarget and
// Life().
void CharacterAnimation::IdleAfter(const std::string& clip) {
    Engine::Tween::DelayedCall(AnimationHelper::ClipLength(SkeletonAnim(), clip), [this] {
        PlayIdle();
    }).SetTarget(this, Life());
}

void CharacterAnimation::PlayIdle() {
    Play(AnimState::Idle, idleAnim, true);
}
void CharacterAnimation::PlayMove() {
    Play(AnimState::Run, runAnim, true);
}
void CharacterAnimation::PlayJump() {
    Play(AnimState::Jump, jumpAnim, false);
}
void CharacterAnimation::PlayHappy() {
    Play(AnimState::Happy, happyAnim, false);
}
void CharacterAnimation::PlaySad() {
    Play(AnimState::Sad, sadAnim, false);
}
void CharacterAnimation::PlaySpecial() {
    Play(AnimState::Special, specialAnim, false);
}
void CharacterAnimation::PlayWaveHand() {
    Play(AnimState::WaveHand, wavehandAnim, false);
}

void CharacterAnimation::PlayMenuAnim() {
    PlayWaveHand();
    // Sound is optional: without a manager the wave and the return to idle still run.
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayHello();
    IdleAfter(wavehandAnim);
}

void CharacterAnimation::PlayHappyAnim() {
    // The celebration is the special clip with the howl, not the happy clip.
    PlaySpecial();
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBorrikHowl();
    // Has to name the clip that PlaySpecial starts, because the delay is measured from this name;
    // another clip would bring idle too early or too late.
    IdleAfter(specialAnim);
}

void CharacterAnimation::PlayJumpAnim() {
    PlayJump();
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayHappy();
    IdleAfter(jumpAnim);
}

void CharacterAnimation::PlaySadAnim() {
    PlaySad();
    IdleAfter(sadAnim);
}

void CharacterAnimation::PlaySpecialAnim() {
    PlaySpecial();
    IdleAfter(specialAnim);
}

// Jump, Sad, Special and WaveHand have their own case; the remaining states, Happy among them, get
// the length of happyAnim.
float CharacterAnimation::GetTimeAnimation(AnimState state) {
    const std::string* clip = &happyAnim;
    switch (state) {
    case AnimState::Jump:
        clip = &jumpAnim;
        break;
    case AnimState::Sad:
        clip = &sadAnim;
        break;
    case AnimState::Special:
        clip = &specialAnim;
        break;
    case AnimState::WaveHand:
        clip = &wavehandAnim;
        break;
    default:
        break;
    }
    return AnimationHelper::ClipLength(SkeletonAnim(), *clip);
}

void CharacterAnimation::ChangeSkin(int id) {
    // With 3 skins the ids 0 to 2 pass. The test for a negative id also protects the cast to an
    // unsigned index further down.
    if (id < 0 || id >= static_cast<int>(skins.size())) {
        Engine::Log::Error("CharacterAnimation on '" + gameObject->Path() + "': no skin " +
                           std::to_string(id) + " (the character has " + std::to_string(skins.size()) + ")");
        return;
    }
    Engine::Skeleton::SkeletonAnimation* skeleton = SkeletonAnim();
    Engine::Skeleton::SkeletonInstance* pose = skeleton ? skeleton->GetSkeleton() : nullptr;
    if (!pose)
        return;
    // The skin has to be set before the slots are reset, or the reset would bring back the
    // attachments of the old one.
    pose->SetSkin(skins[static_cast<std::size_t>(id)]);
    // The new skin's attachments show at once instead of after the clip next keys them.
    pose->SetSlotsToSetupPose();
}

void CharacterAnimation::OnChangeSkin(const EventKey::OnChangeSkin& data) {
    Engine::Log::Info("Id skin: " + std::to_string(data.id));
    // Item 0 wears skins[1]. With 5 skins the items 0 to 3 fit; item 4 asks for index 5, which
    // ChangeSkin logs and refuses, and the celebration below plays all the same.
    ChangeSkin(data.id + 1);
    PlayHappyAnim();
}

void CharacterAnimation::OnWaypointChange(int point) {
    if (point != 1)
        return;
    // The target scale is absolute, not a factor: from 1.0 each axis loses 0.6 in 0.75 s. The
    // lambdas use the transform directly, so the tween is tied to the transform's life and not to
    // this component's.
    Engine::Transform* t = GetTransform();
    Engine::Tween::To([t] { return t->LocalScale(); }, [t](Engine::Vector3 v) { t->SetLocalScale(v); },
                      Engine::Vector3{0.4f, 0.4f, 0.4f}, 0.75f)
        .SetEase(Engine::Tween::Ease::Linear)
        .SetTarget(t, t->Life());
}
