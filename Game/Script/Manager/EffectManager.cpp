/*
 * Moves particle effects that are already referenced by the component to a position and starts
 * them, rather than creating new ones. Requests come from three sides: direct calls, the OnPutItem
 * event and, when enabled, a mouse press read in OnUpdate. Anything that must happen later goes
 * through a tween delayed call bound to this component, and its handle is kept so that OnDestroy
 * can kill it. The listener is added in OnStart and removed in OnDestroy with the same object and
 * method. Unset effects are skipped quietly, so a scene may leave some of them out.
 */
#include "Game/Script/Manager/EffectManager.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Statics.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Camera.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/Common/RandomMaster.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include <algorithm>
#include <random>

ENGINE_COMPONENT(EffectManager, "EffectManager");

namespace {
Engine::Ref<EffectManager> instance;
// The comma expression registers the reset callback while statics are initialised and yields true;
// the bool exists just to make that run. OnCreate mentions it to mark it as used.
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);

constexpr float FireworkDelay = 0.1f;
constexpr float CompleteShowSeconds = 4.0f;
constexpr float CompleteWithCallbackSeconds = 5.0f;

// A null effect is ignored here, so callers can pass Get() of an unset reference straight in.
void PlayAt(Engine::ParticleSystem* effect, Engine::Vector3 position) {
    if (!effect)
        return;
    effect->GetGameObject()->SetActive(true);
    effect->GetTransform()->SetPosition(position);
    effect->Play();
}

void Show(Engine::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}
} // namespace

EffectManager* EffectManager::Instance() {
    return instance.Get();
}

void EffectManager::Describe(Engine::Fields<EffectManager>& f) {
    f.Field("canClickEffect", &EffectManager::canClickEffect);
    f.Field("touchEffect", &EffectManager::touchEffect);
    f.Field("buttonEffect", &EffectManager::buttonEffect);
    f.Field("bubbleEffect", &EffectManager::bubbleEffect);
    f.Field("cleanEffect", &EffectManager::cleanEffect);
    f.Field("effectList", &EffectManager::effectList);
    f.Field("fireworkList", &EffectManager::fireworkList);
    f.Field("completeEffect", &EffectManager::completeEffect);
    f.Field("fairyEffect", &EffectManager::fairyEffect);
}

void EffectManager::OnCreate() {
    (void)resetRegistered;
    // A later manager does not take over the instance, but it still adds its own OnPutItem
    // listener in OnStart.
    if (!instance)
        instance = this;
}

void EffectManager::OnStart() {
    // PlayEffect is overloaded, so the cast picks the version that takes the event.
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnPutItem>(Engine::MakeCallback(
        this, static_cast<void (EffectManager::*)(const EventKey::OnPutItem&)>(&EffectManager::PlayEffect)));
    // Tells OnDestroy that there is a listener to remove; a component destroyed before it started
    // has none.
    listening = true;
}

void EffectManager::OnDestroy() {
    // The delayed steps capture this, so they are stopped before the component goes away.
    tween.Kill();
    fireworkCall.Kill();
    for (auto& h : pending)
        h.Kill();
    if (listening)
        QFX::EventDispatcher::Instance().RemoveListener<EventKey::OnPutItem>(Engine::MakeCallback(
            this,
            static_cast<void (EffectManager::*)(const EventKey::OnPutItem&)>(&EffectManager::PlayEffect)));
    listening = false;
}

void EffectManager::OnUpdate() {
    if (!canClickEffect || !Engine::Input::GetMouseButtonDown(0))
        return;
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        return;
    Engine::Vector3 world = camera->ScreenToWorldPoint(Engine::Input::MousePosition());
    // Puts the sparkle on the z = 0 plane, whatever depth the camera conversion gave.
    world.z = 0;
    PlayAt(touchEffect.Get(), world);
}

// Finished handles are dropped before the new one is added, so pending does not grow with every
// completion shown.
void EffectManager::Later(float seconds, std::function<void()> step) {
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [](const Engine::Tween::Handle& h) { return !h.IsActive(); }),
                  pending.end());
    pending.push_back(
        Engine::Tween::DelayedCall(seconds, [step = std::move(step)] { step(); }).SetTarget(this, Life()));
}

void EffectManager::PlayEffect(Engine::Transform* transform) {
    // The empty check comes first because a random pick needs at least one element.
    if (!transform || effectList.empty())
        return;
    Effect pick = QFX::Common::RandomMaster::RandomInList(effectList);
    PlayAt(pick.Get(), transform->Position());
}

void EffectManager::PlayEffect(const EventKey::OnPutItem& data) {
    PlayEffect(data.targetTrans.Get());
}

// Picks are made now, with repeats possible, but fired by the delayed call. For example, a call
// with 3 and another with 2 made 0.05 s later give five picks, fired 0.1 s after the first call.
void EffectManager::PlayFireworkEffect(int count) {
    if (fireworkList.empty())
        return;
    for (int i = 0; i < count; ++i)
        listEffect.push_back(QFX::Common::RandomMaster::RandomInList(fireworkList));
    // A call while one is pending joins it: every pick so far fires together.
    if (!fireworkCall.IsActive())
        fireworkCall =
            Engine::Tween::DelayedCall(FireworkDelay, [this] { FireListed(); }).SetTarget(this, Life());
}

void EffectManager::FireListed() {
    // The centre is read when the burst fires, so it follows a manager that moved during the
    // delay.
    Engine::Vector3 centre = GetTransform()->Position();
    std::uniform_real_distribution<float> offset(-1.0f, 1.0f);
    auto& random = Engine::Runtime::Current().Random();
    for (Effect& effect : listEffect) {
        // Separate declarators are evaluated in order, so x takes the first draw and y the second.
        // Each pick gets its own offset of up to 1 unit on both axes.
        float rx = offset(random), ry = offset(random);
        PlayAt(effect.Get(), centre + Engine::Vector3{rx, ry, 0});
    }
    // Without this the next burst would fire these picks again.
    listEffect.clear();
}

void EffectManager::PlayBubbleEffect(Engine::Vector3 targetPos) {
    if (Engine::GameObject* o = bubbleEffect.Get()) {
        // Moved before it is activated, so it does not appear at its previous place. It then stays
        // on until DisableBubbleEffect.
        o->GetTransform()->SetPosition(targetPos);
        o->SetActive(true);
    }
}

void EffectManager::DisableBubbleEffect() {
    Show(bubbleEffect.Get(), false);
}

void EffectManager::PlayEffectButton(Engine::Transform* transform) {
    Engine::GameObject* o = buttonEffect.Get();
    if (!o || !transform)
        return;
    o->GetTransform()->SetPosition(transform->Position());
    o->SetActive(true);
}

void EffectManager::StopButtonEffect() {
    Show(buttonEffect.Get(), false);
}

void EffectManager::PlayFairyEffect(Engine::Transform* transform) {
    if (transform)
        PlayAt(fairyEffect.Get(), transform->Position());
}

// Plays the effect where it stands and hides it after 4 s.
void EffectManager::PlayCompleteEffect() {
    Engine::ParticleSystem* effect = completeEffect.Get();
    if (!effect)
        return;
    Show(effect->GetGameObject(), true);
    effect->Play();
    Later(CompleteShowSeconds, [this] {
        // The reference is read again because the effect may have been destroyed during the wait.
        if (Engine::ParticleSystem* e = completeEffect.Get())
            Show(e->GetGameObject(), false);
    });
}

// The sound and the callback do not depend on the effect: with completeEffect unset, the callback
// still runs after 5 s.
void EffectManager::PlayCompleteEffect(std::function<void()> callback) {
    if (Engine::ParticleSystem* effect = completeEffect.Get()) {
        Show(effect->GetGameObject(), true);
        effect->Play();
    }
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySFXComplete();
    Later(CompleteWithCallbackSeconds, [this, callback = std::move(callback)] {
        if (Engine::ParticleSystem* e = completeEffect.Get())
            Show(e->GetGameObject(), false);
        // Calling an empty std::function throws, so no callback is a valid argument. The effect is
        // already hidden when the callback runs.
        if (callback)
            callback();
    });
}

void EffectManager::PlayCleanEffect(float time, std::function<void()> callback) {
    Show(cleanEffect.Get(), true);
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxClean();
    // The caller sets the duration. Here the callback runs first and the effect is hidden after
    // it, the reverse of PlayCompleteEffect.
    tween = Engine::Tween::DelayedCall(time, [this, callback = std::move(callback)] {
                if (callback)
                    callback();
                Show(cleanEffect.Get(), false);
            }).SetTarget(this, Life());
}
