#pragma once
// The ad-network channel: banners, interstitials, rewarded videos and an app-open ad through the
// mobile ads SDK. It keeps one ad of each full-screen format loaded, re-requests on a fixed
// back-off schedule, waits for the network before requesting, and moves every SDK notification
// onto the main thread through its SafeCallBack queue. Only the ads front drives it.

#include "Engine/Core/Callback.h"
#include "Platform/Ads/MobileAds.h"
#include "QFXLib/Admob/AdmobConfig.h"
#include "QFXLib/NET/Ads/Manager/SafeCallBack.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace QFX::Ads {

class AdsAdmob : public SafeCallBack {
public:
    // Seconds before the next request of a format, by its retry index.
    static constexpr std::array<int, 14> retryTimes{0,   2,   5,   10,  20,  60,  60,
                                                    120, 120, 240, 240, 400, 400, 600};

    void Setup();

    bool HasInter();
    bool HasRewardVideo();
    // The caller's callback answers once: false when blocked, true when the ad is over, failed to
    // show or was not ready.
    void ShowInterstitial(std::function<void(bool)> callback);
    // onSuccess when the reward is earned (before onClosed); onClosed when the ad is gone or not ready.
    void ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed);
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    float BannerHeight() const;
    AdmobConfig* Config() const { return config.get(); }
    bool IsInternetAvailable() const;
    // Raised on the main thread whenever a rewarded video has loaded.
    Engine::Event<> OnRewardAdLoaded;

    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardVideo();
    void DoRequestBanner();
    void DoRequestInterstitial();
    void DoRequestReward();
    void WaitInternet(std::function<void()> callback);
    Platform::Ads::AdRequest CreateAdRequest() const { return {}; }
    Platform::Ads::AdSize GetAdsize() const;
    void LoadAppOpenAd();
    bool IsAOAAvailable() const;
    void ShowAppOpenAd(std::function<void()> onSuccess, std::function<void()> onClosed);
    void HandleAdPaidEvent(const Platform::Ads::AdValue& args, const std::string& unitID);
    void Log(std::string_view adType, std::string_view msg) const;
    static void LogError(std::string_view adType, std::string_view msg);

    // State the front and tests read.
    bool IsRequestingInter() const { return isRequestingInter; }
    bool IsRequestingRewardVideo() const { return isRequestingRewardVideo; }
    bool IsRequestingBanner() const { return isRequestingBanner; }
    bool IsBannerShowing() const { return isBannerShowing; }
    bool WaitToShowBanner() const { return waitToShowBanner; }
    bool HasBannerView() const { return bannerView != nullptr; }
    int RetryInters() const { return retryInters; }
    int RetryRewardItem() const { return retryRewardItem; }
    int RetryBanner() const { return retryBanner; }

    std::string_view TypeName() const override { return "AdsAdmob"; }

protected:
    void OnDestroy() override;

private:
    // The callbacks of the show request of one loaded ad, held by that ad's listeners (so an ad
    // replaced while on screen still answers its own caller). Each callback is taken when called,
    // so a request is answered exactly once.
    struct InterSlot {
        std::function<void(bool)> onInterSuccess;
    };
    struct RewardSlot {
        std::function<void()> onRewardSuccess;
        std::function<void()> onRewardClose;
    };

    void OnInterLoaded(std::shared_ptr<Platform::Ads::FullScreenAd> ad,
                       std::optional<Platform::Ads::AdError> error);
    void OnRewardLoaded(std::shared_ptr<Platform::Ads::FullScreenAd> ad,
                        std::optional<Platform::Ads::AdError> error);
    void OnAppOpenLoaded(std::shared_ptr<Platform::Ads::FullScreenAd> ad,
                         std::optional<Platform::Ads::AdError> error);
    void OnSdkInitialized(const Platform::Ads::InitializationStatus& status);
    // Queues a caller's callback for this frame's drain.
    void Queue(std::function<void()> callback);
    void FormatRequest(std::string_view adType, bool& pending, int& retry, std::string_view line,
                       void (AdsAdmob::*load)());
    Engine::Routine IEWaitInternet(std::function<void()> callback);

    Platform::Ads::MobileAds* sdk = nullptr;
    std::shared_ptr<Platform::Ads::BannerView> bannerView;
    std::shared_ptr<Platform::Ads::FullScreenAd> inter;
    std::shared_ptr<InterSlot> interSlot;
    std::shared_ptr<Platform::Ads::FullScreenAd> rewardVideo;
    std::shared_ptr<RewardSlot> rewardSlot;
    std::shared_ptr<Platform::Ads::FullScreenAd> appOpenAd;
    std::function<void()> onAOASuccess, onAOAFailed;
    bool isRequestingBanner = false;
    bool isRequestingInter = false;
    bool isRequestingRewardVideo = false;
    bool waitToShowBanner = false;
    bool isBannerShowing = false;
    int retryRewardItem = 0;
    int retryInters = 0;
    int retryBanner = 0;
    std::shared_ptr<AdmobConfig> config;
};

} // namespace QFX::Ads
