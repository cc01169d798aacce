#pragma once
// The rewarded house video: the advertised game's video for 30 seconds of real time with the game
// paused. After 5 seconds the close button opens a stop popup (the countdown and the video hold);
// the reward is earned only when the countdown ends, after which the banner is shown and closing
// reports success. Taps on the video or the install button count a click and leave for the store
// page through the parental gate.

#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Math.h"
#include "Engine/UI/Image.h"
#include "Engine/Video/VideoPlayer.h"
#include "QFXLib/Common/KeepRatio.h"
#include "QFXLib/Common/Timer.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/NET/Ads/Vexa/Format/AdsFormatBase.h"
#include "QFXLib/NET/Ads/Vexa/Format/StopRewardAdsPopup.h"

#include <functional>
#include <memory>

namespace QFX::Ads::Format {

enum class RewardVideoState { UnCloseable = 0, Closeable = 1, Complete = 2 };

class VideoRewardAdsFormat : public AdsFormatBase {
public:
    static constexpr int closeTime = 30;
    static constexpr int closeableAfter = 5;
    static constexpr float animTime = 0.15f;

    Engine::Ref<QFX::Common::KeepRatio> bannerVideo_KeepRatio;
    Engine::Ref<Engine::VideoPlayer> bannerVideo_VideoPlayer;
    Engine::Ref<QFX::Common::KeepRatio> bannerImage_KeepRatio;
    Engine::Ref<Engine::UI::Image> bannerImage_Image;
    Engine::Ref<ButtonBase> downloadBtn;
    Engine::Ref<ButtonBase> closeBtn;
    Engine::Ref<Engine::RectTransform> close_Cover;
    Engine::Ref<Engine::UI::Text> close_RemainText;
    Engine::Ref<Engine::UI::Text> close_RewardText;
    Engine::Ref<Engine::UI::Image> close_XIcon;
    Engine::Ref<StopRewardAdsPopup> stopAdsPopup;
    Engine::Vector2 remainSize{530, 95};
    Engine::Vector2 rewardSize{400, 95};

    static void Describe(Engine::Fields<VideoRewardAdsFormat>& f);

    // Shows the ad; onComplete(true) only when the video was watched to the end.
    void Show(const std::shared_ptr<AdAsset>& asset, std::function<void(bool)> onComplete);
    RewardVideoState State() const { return state; }

    void Callback_OpenStore() override;
    void Callback_OnClickCloseAds();
    void Callback_OnClickResumeAds();
    void Callback_OnClickStopImmediately();

    std::string_view TypeName() const override { return "VideoRewardAdsFormat"; }

protected:
    void OnDestroy() override;

private:
    void Init();
    Engine::Routine PlayVideo(std::string path);
    void PauseAds();
    void ResumeAds();
    void CloseAdsUnit(bool isSuccess);

    std::function<void(bool)> onVideoRewardSuccess;
    bool isInit = false;
    RewardVideoState state = RewardVideoState::UnCloseable;
    std::unique_ptr<QFX::Common::Timer> closeAdsTimer;
    Engine::RoutineHandle videoRoutine;
    std::shared_ptr<AdAsset> shown;
};

} // namespace QFX::Ads::Format
