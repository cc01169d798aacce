/*
 * Plays the fairy's hint as a chain of timers that restarts itself. Show places her and starts the
 * flight in tween; when that ends, delayTween first times the pointing and then the pause, after
 * which Show runs again with the same arguments. StopTut breaks the chain at whatever stage it is
 * by killing both handles. The idle and click waits are separate routines built on CheckUserClick.
 */
#include "Game/Script/Session/MixColorSession/MixColorTut.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/Input.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Animation/FairyAnimation.h"
#include "Game/Script/Manager/EffectManager.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <random>

ENGINE_COMPONENT(MixColorTut, "MixColorTut");

void MixColorTut::Describe(Engine::Fields<MixColorTut>& f) {
    f.Field("character", &MixColorTut::character);
    f.Field("star", &MixColorTut::star);
    f.Field("delayStartTime", &MixColorTut::delayStartTime);
    f.Field("noReactTime", &MixColorTut::noReactTime);
}

void MixColorTut::OnStart() {
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnCompleteMix>(
        Engine::MakeCallback(this, &MixColorTut::StopTut));
    listening = true;
}

void MixColorTut::OnDestroy() {
    tween.Kill();
    delayTween.Kill();
    if (listening)
        QFX::EventDispatcher::Instance().RemoveListener<EventKey::OnCompleteMix>(
            Engine::MakeCallback(this, &MixColorTut::StopTut));
    listening = false;
}

void MixColorTut::PlayTut(Engine::Transform* from, Engine::Transform* to) {
    Show(from, to, 0, false);
}

void MixColorTut::PlayTut(Engine::Transform* from, Engine::Transform* to, float delay) {
    Show(from, to, delay, true);
}

// Takes Refs because the repeat keeps them for many seconds: if either end is destroyed meanwhile,
// the next round finds it empty, logs and shows nothing. fixedDelay chooses between `delay` and a
// new random pause each round.
void MixColorTut::Show(Engine::Ref<Engine::Transform> from, Engine::Ref<Engine::Transform> to, float delay,
                       bool fixedDelay) {
    FairyAnimation* fairy = character.Get();
    if (!fairy || !from || !to) {
        Engine::Log::Error("MixColorTut on '" + gameObject->Path() +
                           "': " + (fairy ? "nothing to point from or to" : "no fairy (character) is set") +
                           "; no hint is shown");
        return;
    }
    // A second call replaces the running show, or two chains would move the same fairy.
    tween.Kill();
    delayTween.Kill();
    hasTut = true;
    Engine::Transform* ft = fairy->GetTransform();
    // She is moved before the puff and before she is made active, so that neither appears at her
    // old place.
    ft->SetPosition(from->Position() + Engine::Vector3{FairyOffsetX, 0, 0});
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayFairyEffect(ft);
    fairy->GetGameObject()->SetActive(true);
    fairy->PlayFly();
    if (SoundManager* sound = SoundManager::Instance())
        sound->FairyBorrikSfx();

    // One show takes 1 s of waiting, 2 s of flight and 2 s of pointing; with a random pause of 8
    // to 12 s the next starts 13 to 17 s after this one.
    tween = Engine::Tween::Move(ft, to->Position(), FlySeconds).SetDelay(FlyDelay).OnComplete([=, this] {
        FairyAnimation* f = character.Get();
        if (!f)
            return;
        f->PlayPointAnim();
        if (Engine::ParticleSystem* s = star.Get())
            s->Play();
        delayTween = Engine::Tween::DelayedCall(
                         PointSeconds,
                         [=, this] {
                             if (FairyAnimation* f2 = character.Get())
                                 if (EffectManager* effects = EffectManager::Instance())
                                     effects->PlayFairyEffect(f2->GetTransform());
                             HideFairy();
                             float pause = delay;
                             if (!fixedDelay)
                                 pause = std::uniform_real_distribution<float>(RepeatMin, RepeatMax)(
                                     Engine::Runtime::Current().Random());
                             delayTween = Engine::Tween::DelayedCall(
                                              pause, [=, this] { Show(from, to, delay, fixedDelay); }, true)
                                              .SetTarget(this, Life());
                         },
                         true)
                         .SetTarget(this, Life());
    });
}

void MixColorTut::HideFairy() {
    if (FairyAnimation* fairy = character.Get())
        fairy->GetGameObject()->SetActive(false);
}

// Can be called with no hint running: it then just clears the flag and keeps the fairy hidden.
void MixColorTut::StopTut() {
    hasTut = false;
    tween.Kill();
    delayTween.Kill();
    HideFairy();
}

void MixColorTut::WaitUserNoReact(std::function<void()> onNoReact) {
    if (waitRoutine)
        StopRoutine(waitRoutine);
    waitRoutine = StartRoutine(IEWaitUserNoReact(std::move(onNoReact)), "IEWaitUserNoReact");
}

// Adds up unscaled frame time, so a slowed or paused game clock does not hold it up. It reports
// once and ends; waiting again takes another WaitUserNoReact.
Engine::Routine MixColorTut::IEWaitUserNoReact(std::function<void()> onNoReact) {
    float timer = 0;
    for (;;) {
        const float wait = isFirstTime ? delayStartTime : noReactTime;
        if (CheckUserClick()) {
            co_await Engine::WaitEndOfFrame{};
            timer = 0;
            // Moves on to the next frame, where the same touch no longer counts as begun; looping
            // within this frame would find it again.
            co_await Engine::WaitFrame{};
            continue;
        }
        timer += Engine::Time::UnscaledDeltaTime();
        if (timer > wait) {
            isFirstTime = false;
            if (onNoReact)
                onNoReact();
            co_return;
        }
        co_await Engine::WaitFrame{};
    }
}

Engine::Routine MixColorTut::IEWaitUserClick(std::function<void()> onUserClick) {
    while (!CheckUserClick())
        co_await Engine::WaitFrame{};
    if (onUserClick)
        onUserClick();
}

// A finger held down or moving is not a new touch, so it does not restart the idle wait.
bool MixColorTut::CheckUserClick() {
    for (int i = 0; i < Engine::Input::TouchCount(); ++i)
        if (Engine::Input::GetTouch(i).phase == Engine::TouchPhase::Began)
            return true;
    return false;
}
