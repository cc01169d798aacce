/*
 * Turns a click into a rewarded video, or into NoAdsPanel when none is available. The video is
 * handed a closure from VideoReward that reports to analytics, unlocks the item and announces the
 * skin change.
 */
#include "Game/Scripts/Item/LockButton.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Game/Script/Item/ItemUnlock.h"
#include "Game/Script/Manager/GameAnalytics.h"
#include "Game/Script/Panel/NoAdsPanel.h"
#include "Game/Script/Panel/RewardedVideo.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"
#include "QFXLib/Interface/EventKey.h"

#include <string>

ENGINE_COMPONENT(LockButton, "LockButton");

void LockButton::OnStart() {
    if (!button)
        button = GetComponent<ButtonBase>();
    if (ButtonBase* b = button.Get())
        b->onClick += Engine::MakeCallback(this, &LockButton::OnClick);
    else
        Engine::Log::Error("[LockButton] '" + gameObject->Path() + "': button is not set");
}

void LockButton::OnDestroy() {
    if (ButtonBase* b = button.Get())
        b->onClick -= Engine::MakeCallback(this, &LockButton::OnClick);
}

void LockButton::OnClick() {
    if (!RewardedVideo::Available()) {
        HUDSystem::Instance()->Show<NoAdsPanel>({}, HUDSystem::ShowType::KeepCurrent);
        return;
    }
    // The id and type are copied at the click, so a later SetId does not change the reward of a
    // video already showing.
    RewardedVideo::Show(VideoReward(id, itemType));
}

std::function<void()> LockButton::VideoReward(int id, ItemType itemType) {
    // Trash gives "Unlock_Trash"; any other type gives "Unlock_Object".
    const std::string tag = "Unlock_" + std::string(itemType == ItemType::Trash ? "Trash" : "Object");
    // Captures only copies, so the reward does not need the button to exist when it runs.
    return [id, tag] {
        GameAnalytics::GetAdsRewardAnalytic(tag);
        // The skin changes only if Unlock returns true, while the analytics call above is made
        // either way.
        if (ItemUnlock::Unlock(id))
            QFX::EventDispatcher::Instance().Dispatch(
                EventKey::OnChangeSkin{.id = id, .transform = {}, .targetTrans = {}});
    };
}
