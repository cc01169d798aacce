#pragma once
// The end-of-game coin reward: closing it pays the game's coins, watching a video pays twice as many.
// The reward is paid once per showing, however often its buttons are tapped.

#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/UIPanel/Panel.h"

#include <functional>
#include <memory>

class RewardPanel : public Panel {
public:
    static constexpr float OpenTime = 1, CloseTime = 0.5f;

    Engine::Ref<ButtonBase> closeButton, claimButton;

    std::shared_ptr<Engine::AudioClip> voice; // spoken as it opens

    static void Describe(Engine::Fields<RewardPanel>& f) {
        f.Base<Panel>();
        f.Field("voice", &RewardPanel::voice);
        f.Field("closeButton", &RewardPanel::closeButton);
        f.Field("claimButton", &RewardPanel::claimButton);
    }

    // Coins of the game `idSession`: on close, or after a video.
    static int CoinsOnClose(int idSession);
    static int CoinsAfterVideo(int idSession);

    void OnCloseClick();
    void OnClaimClick();
    // What an earned video pays: twice the coins (even when the panel has gone since), then the panel
    // closes if it is still there.
    static std::function<void()> VideoReward(Engine::Ref<RewardPanel> panel, int idSession);

    std::string_view TypeName() const override { return "RewardPanel"; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void DropPending();
    int pendingDrop = 0; // coins paid at the close tap, dropped when the panel has shrunk
    int Session() const;
    Engine::Tween::Handle tween;
    bool paid = false; // this showing's reward is paid or on its way
};
