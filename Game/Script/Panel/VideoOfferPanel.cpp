/*
 * Animates the offer's scale and routes its two buttons. Opening grows the panel, closing shrinks
 * it and hides it at the end, and claiming gives the video a callback made by VideoReward. One
 * handle serves both directions, so each animation stops the one before.
 */
#include "Game/Script/Panel/VideoOfferPanel.h"

#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Game/Script/Manager/GameAnalytics.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Object/CoinReward.h"
#include "Game/Script/Panel/NoAdsPanel.h"
#include "Game/Script/Panel/PanelVoice.h"
#include "Game/Script/Panel/RewardedVideo.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"

void VideoOfferPanel::OnStart() {
    if (closeButton)
        closeButton->onClick += Engine::MakeCallback(this, &VideoOfferPanel::OnCloseClick);
    if (claimButton)
        claimButton->onClick += Engine::MakeCallback(this, &VideoOfferPanel::OnClaimClick);
    if (!closeButton || !claimButton)
        Engine::Log::Error("[Panel] '" + gameObject->Path() + "': closeButton or claimButton is not set");
}

void VideoOfferPanel::OnDestroy() {
    tween.Kill();
    if (closeButton)
        closeButton->onClick -= Engine::MakeCallback(this, &VideoOfferPanel::OnCloseClick);
    if (claimButton)
        claimButton->onClick -= Engine::MakeCallback(this, &VideoOfferPanel::OnClaimClick);
}

// A panel closed earlier ended at scale 0, and one reopened while shrinking still has a tween that
// would hide it. So the old tween is stopped and the scale set to its start before growing.
void VideoOfferPanel::OnEnable() {
    PlayPanelVoice(voice);
    Engine::Transform* t = GetTransform();
    t->SetAsLastSibling();
    tween.Kill();
    t->SetLocalScale({0, 0, 1});
    tween = Engine::Tween::Scale(t, 1.0f, OpenTime).SetUpdate(true);
}

void VideoOfferPanel::OnCloseClick() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySFXButton();
    tween.Kill();
    Engine::Ref<VideoOfferPanel> self = this;
    tween = Engine::Tween::Scale(GetTransform(), 0.0f, CloseTime).SetUpdate(true).OnComplete([self] {
        if (self)
            self->Hide({});
    });
}

void VideoOfferPanel::OnClaimClick() {
    if (!RewardedVideo::Available()) {
        HUDSystem::Instance()->Show<NoAdsPanel>({}, HUDSystem::ShowType::KeepCurrent);
        Hide({});
        return;
    }
    // Coins and tag are read now and copied into the callback, because both come from virtual
    // methods of a panel that may be gone when the video ends.
    RewardedVideo::Show(VideoReward(this, RewardCoins(), Tag()));
}

std::function<void()> VideoOfferPanel::VideoReward(Engine::Ref<VideoOfferPanel> panel, int coins,
                                                   std::string tag) {
    return [panel, coins, tag = std::move(tag)] {
        CoinReward::Grant(coins);
        GameAnalytics::GetAdsRewardAnalytic(tag);
        if (panel)
            panel->Hide({});
    };
}
