/*
 * Pays a session's coins by one of three routes: the close tap, the claim tap when no video is
 * available, or the callback of an earned video. The close route credits at the tap and keeps the
 * amount in pendingDrop until the shrink ends or the panel is disabled or destroyed; the other two
 * grant the coins at once. Each route sets paid, which makes later taps do nothing until OnEnable
 * clears it for the next showing.
 */
#include "Game/Script/Panel/RewardPanel.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Game/Script/Manager/GameAnalytics.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Object/CoinReward.h"
#include "Game/Script/Panel/NoAdsPanel.h"
#include "Game/Script/Panel/PanelVoice.h"
#include "Game/Script/Panel/RewardedVideo.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"

ENGINE_COMPONENT(RewardPanel, "RewardPanel");

int RewardPanel::CoinsOnClose(int idSession) {
    // Any session other than 0 and 1 pays nothing, including the -1 that Session gives without a
    // GameManager. After a video the amounts are 10, 4 and 0.
    return idSession == 0 ? 5 : idSession == 1 ? 2 : 0;
}
int RewardPanel::CoinsAfterVideo(int idSession) {
    return 2 * CoinsOnClose(idSession);
}

int RewardPanel::Session() const {
    const GameManager* game = GameManager::Instance();
    return game ? game->idSession : -1;
}

void RewardPanel::OnStart() {
    if (closeButton)
        closeButton->onClick += Engine::MakeCallback(this, &RewardPanel::OnCloseClick);
    if (claimButton)
        claimButton->onClick += Engine::MakeCallback(this, &RewardPanel::OnClaimClick);
    if (!closeButton || !claimButton)
        Engine::Log::Error("[RewardPanel] '" + gameObject->Path() +
                           "': closeButton or claimButton is not set");
}

void RewardPanel::DropPending() {
    // Cleared before the drop because the shrink's end, OnDisable and OnDestroy can all come here
    // for one closing; the later calls then pass 0 instead of the same coins.
    const int coins = pendingDrop;
    pendingDrop = 0;
    CoinReward::Drop(coins);
}

void RewardPanel::OnDisable() {
    // Hidden or gone before the shrink ended: the coins paid still come.
    DropPending();
}

void RewardPanel::OnDestroy() {
    DropPending();
    tween.Kill();
    if (closeButton)
        closeButton->onClick -= Engine::MakeCallback(this, &RewardPanel::OnCloseClick);
    if (claimButton)
        claimButton->onClick -= Engine::MakeCallback(this, &RewardPanel::OnClaimClick);
}

void RewardPanel::OnEnable() {
    PlayPanelVoice(voice);
    paid = false;
    Engine::Transform* t = GetTransform();
    t->SetAsLastSibling();
    // A closing shrink still running from the last showing would hide the panel again when it
    // ended.
    tween.Kill();
    t->SetLocalScale({0, 0, 1});
    tween = Engine::Tween::Scale(t, 1.0f, OpenTime);
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxCorrect();
}

void RewardPanel::OnCloseClick() {
    if (paid)
        return;
    paid = true;
    const int coins = CoinsOnClose(Session());
    // Paid at the tap, shown when the panel has shrunk: a panel closed mid-shrink loses nothing.
    CoinReward::Credit(coins);
    // The opening may still be growing the panel, and two tweens would then fight over its scale.
    tween.Kill();
    Engine::Ref<RewardPanel> self = this;
    pendingDrop = coins;
    tween = Engine::Tween::Scale(GetTransform(), 0.0f, CloseTime).SetUpdate(true).OnComplete([self] {
        if (!self)
            return;
        self->DropPending();
        self->Hide({});
    });
}

void RewardPanel::OnClaimClick() {
    if (paid)
        return;
    // Read at the tap and copied into the callback, so the reward stays that of this game even if
    // idSession changes while the video plays.
    const int session = Session();
    if (!RewardedVideo::Available()) {
        paid = true;
        HUDSystem::Instance()->Show<NoAdsPanel>({}, HUDSystem::ShowType::KeepCurrent);
        Hide({});
        // No video was watched, so the plain amount is paid: 5 for session 0, not 10.
        CoinReward::Grant(CoinsOnClose(session));
        return;
    }
    RewardedVideo::Show(VideoReward(this, session));
}

std::function<void()> RewardPanel::VideoReward(Engine::Ref<RewardPanel> panel, int idSession) {
    return [panel, idSession] {
        GameAnalytics::GetAdsRewardAnalytic("Double_coin");
        CoinReward::Grant(CoinsAfterVideo(idSession));
        if (panel) {
            panel->paid = true;
            panel->Hide({});
        }
    };
}
