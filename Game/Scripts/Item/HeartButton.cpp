/*
 * Connects a button to a purchase offer: a click announces the item and then opens BuyClothPanel.
 * The button comes from data or, if unset, from GetComponent, and the handler stays attached from
 * OnStart to OnDestroy.
 */
#include "Game/Scripts/Item/HeartButton.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Game/Script/Panel/BuyClothPanel.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(HeartButton, "HeartButton");

void HeartButton::OnStart() {
    if (!heartButton)
        heartButton = GetComponent<ButtonBase>();
    if (ButtonBase* b = heartButton.Get())
        b->onClick += Engine::MakeCallback(this, &HeartButton::OnHeartClick);
    else
        Engine::Log::Error("[HeartButton] '" + gameObject->Path() + "': heartButton is not set");
}

void HeartButton::OnDestroy() {
    if (ButtonBase* b = heartButton.Get())
        b->onClick -= Engine::MakeCallback(this, &HeartButton::OnHeartClick);
}

void HeartButton::OnHeartClick() {
    Engine::Log::Info("Click Lock");
    // Show is passed an empty argument, so the id and cost travel only in this event, which goes
    // out first.
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnLockClick{.id = id, .cost = cost});
    HUDSystem::Instance()->Show<BuyClothPanel>({}, HUDSystem::ShowType::KeepCurrent);
}
