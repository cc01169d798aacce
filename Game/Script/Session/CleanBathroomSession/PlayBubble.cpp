/*
 * Ties the foam and the swipe sound to the PickUpCloth and DropCloth events. OnStart registers
 * both handlers and sets listening, which OnDestroy reads to decide whether they have to be
 * removed. isPlaying stops repeated touches from activating the foam again, and delayTween holds
 * the second swipe so that a new touch, a release or the end of the component can cancel it.
 */
#include "Game/Script/Session/CleanBathroomSession/PlayBubble.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(PlayBubble, "PlayBubble");

void PlayBubble::Describe(Engine::Fields<PlayBubble>& f) {
    f.Field("dustEffect", &PlayBubble::dustEffect);
}

void PlayBubble::OnStart() {
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::PickUpCloth>(Engine::MakeCallback(this, &PlayBubble::PlayDustEffect));
    events.RegisterListener<EventKey::DropCloth>(Engine::MakeCallback(this, &PlayBubble::StopBubbleEffect));
    listening = true;
}

void PlayBubble::OnDestroy() {
    delayTween.Kill();
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::PickUpCloth>(Engine::MakeCallback(this, &PlayBubble::PlayDustEffect));
    events.RemoveListener<EventKey::DropCloth>(Engine::MakeCallback(this, &PlayBubble::StopBubbleEffect));
    listening = false;
}

void PlayBubble::PlayDustEffect() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxSwipe();
    // A new touch inside the SecondSound wait starts the wait over, so at most one delayed swipe
    // is pending.
    delayTween.Kill();
    delayTween = Engine::Tween::DelayedCall(
                     SecondSound,
                     [] {
                         if (SoundManager* sound = SoundManager::Instance())
                             sound->PlaySfxSwipe();
                     },
                     true)
                     .SetTarget(this, Life());
    if (!isPlaying) {
        isPlaying = true;
        if (Engine::GameObject* foam = dustEffect.Get())
            foam->SetActive(true);
    }
}

void PlayBubble::StopBubbleEffect() {
    if (Engine::GameObject* foam = dustEffect.Get())
        foam->SetActive(false);
    isPlaying = false;
    // A release before the wait is over also drops the second swipe.
    delayTween.Kill();
}
