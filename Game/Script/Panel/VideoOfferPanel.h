#pragma once
// A pop-up that offers coins for watching a rewarded video: it grows in, and closes by shrinking
// away. Both animations run on real time, so they also run while an ad has paused the game. With no
// video to show it hands over to the no-video notice.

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
#include <string>

class VideoOfferPanel : public Panel {
public:
    static constexpr float OpenTime = 0.5f, CloseTime = 0.5f;

    Engine::Ref<ButtonBase> closeButton, claimButton;

    std::shared_ptr<Engine::AudioClip> voice; // spoken as it opens

    static void Describe(Engine::Fields<VideoOfferPanel>& f) {
        f.Base<Panel>();
        f.Field("voice", &VideoOfferPanel::voice);
        f.Field("closeButton", &VideoOfferPanel::closeButton);
        f.Field("claimButton", &VideoOfferPanel::claimButton);
    }

    void OnCloseClick();
    void OnClaimClick();
    // What an earned video pays: the coins and the report, even when the panel has gone since, then
    // the panel closes if it is still there.
    static std::function<void()> VideoReward(Engine::Ref<VideoOfferPanel> panel, int coins, std::string tag);

protected:
    // Coins paid for a watched video.
    virtual int RewardCoins() const = 0;
    virtual const char* Tag() const { return "Heart"; }

    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Engine::Tween::Handle tween;
};
