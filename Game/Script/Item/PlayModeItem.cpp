#include "Game/Script/Item/PlayModeItem.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Game/Script/Manager/GameManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <random>

ENGINE_COMPONENT(PlayModeItem, "PlayModeItem");

void PlayModeItem::OnStart() {
    restScale = GetTransform()->LocalScale();
    if (button)
        button->onClick += Engine::MakeCallback(this, &PlayModeItem::OnButtonClick);
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnReturnIngame>(Engine::MakeCallback(this, &PlayModeItem::EnableMode));
    events.RegisterListener<EventKey::OnCompleteSession>(
        Engine::MakeCallback(this, &PlayModeItem::EnableMode));
    events.RegisterListener<EventKey::OnSpawnSession>(Engine::MakeCallback(this, &PlayModeItem::StopAnimate));
    listening = true;
}

void PlayModeItem::OnDestroy() {
    tween.Kill();
    // The menu lives for the whole run, so in the app this only happens at shutdown; without it a
    // later dispatch would reach a destroyed button.
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnReturnIngame>(Engine::MakeCallback(this, &PlayModeItem::EnableMode));
    events.RemoveListener<EventKey::OnCompleteSession>(Engine::MakeCallback(this, &PlayModeItem::EnableMode));
    events.RemoveListener<EventKey::OnSpawnSession>(Engine::MakeCallback(this, &PlayModeItem::StopAnimate));
}

void PlayModeItem::EnableMode() {
    canClick = true;
    Animate();
}

void PlayModeItem::OnButtonClick() {
    if (!canClick)
        return;
    canClick = false;
    QFX::EventDispatcher::Instance().Dispatch(
        EventKey::OnSpawnSession{.id = id, .pos = GetTransform()->Position()});
    if (GameManager* game = GameManager::Instance())
        game->idSession = id;
}

void PlayModeItem::Animate() {
    if (isBorrik)
        return;
    tween.Kill();
    const float wait = std::uniform_real_distribution<float>(PulseWaitMin, PulseWaitMax)(
        Engine::Runtime::Current().Random());
    Engine::Transform* t = GetTransform();
    // Every pulse starts from the resting size: one cut short mid-swell (a press of return) would
    // otherwise become the next pulse's start, and the card would grow a little with each press.
    t->SetLocalScale(restScale);
    Engine::Ref<PlayModeItem> self = this;
    tween = Engine::Tween::Scale(t, restScale.x + PulseGrow, PulseTime)
                .SetDelay(wait)
                .SetLoops(2, Engine::Tween::LoopType::Yoyo)
                .OnComplete([self] {
                    if (self)
                        self->Animate();
                });
}

void PlayModeItem::StopAnimate() {
    tween.Kill();
    canClick = false;
    GetTransform()->SetLocalScale(restScale);
}
