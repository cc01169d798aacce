#pragma once
// Settings of the ad-network channel, a content asset: which formats are used, their unit ids,
// the banner's size and edge, the gaps the ads front keeps after full-screen ads, logging.

#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/EnumNames.h"

#include <string>

namespace QFX::Ads {

enum class BannerSizeOp {
    SmartBanner = 0,
    Banner_320x50 = 1,
    MediumRectangle_300x250 = 2,
    IABBanner_468x60 = 3,
    Leaderboard_728x90 = 4
};

// Same members as BannerSizeOp; kept for designer data that names it, not read by the adapter.
enum class BannerSize {
    SmartBanner = 0,
    Banner_320x50 = 1,
    MediumRectangle_300x250 = 2,
    IABBanner_468x60 = 3,
    Leaderboard_728x90 = 4
};

class AdmobConfig {
public:
    static constexpr const char* AssetNameAndroid = "Admob config android";
    static constexpr const char* AssetNameIOS = "Admob config ios";

    // Sample ids of the ad network, used with useTestID: the units every copy of the local ad
    // server knows.
    static constexpr const char* SampleAppIdAndroid = "borrik-sample-app-android";
    static constexpr const char* SampleAppIdIOS = "borrik-sample-app-ios";
    static constexpr const char* SampleBannerId = "borrik-banner-1";
    static constexpr const char* SampleInterstitialId = "borrik-inter-1";
    static constexpr const char* SampleRewardedId = "borrik-rewarded-1";
    static constexpr const char* SampleRewardedInterstitialId = "borrik-appopen-1";

    bool enableLog = false;
    bool useTestID = false;
    bool isBlockAds = false;
    bool requestOnLoadFailed = true;
    std::string appID;
    bool useBannerAd = false;
    std::string bannerID;
    BannerSizeOp bannerSize = BannerSizeOp::SmartBanner;
    bool autoShowBanner = false;
    bool showBannerOnBottom = false;
    bool useInterstitialAd = false;
    std::string interID;
    float inter_interval = 0;
    bool useRewardVideoAd = false;
    std::string rewardVideoID;
    float rv_interval = 0;
    bool useAOA = false;
    std::string aoaID;
    bool useNative = false;
    std::string nativeID;

    bool EnableLog() const { return enableLog; }
    bool UseTestID() const { return useTestID; }
    bool IsBlockAds() const { return isBlockAds; }
    void SetIsBlockAds(bool value) { isBlockAds = value; }
    bool RequestOnLoadFailed() const { return requestOnLoadFailed; }
    bool UseBannerAd() const { return useBannerAd; }
    BannerSizeOp BannerSize() const { return bannerSize; }
    bool AutoShowBanner() const { return autoShowBanner; }
    bool ShowBannerOnBottom() const { return showBannerOnBottom; }
    bool UseInterstitialAd() const { return useInterstitialAd; }
    float Inter_Interval() const { return inter_interval; }
    bool UseRewardVideoAd() const { return useRewardVideoAd; }
    float Rv_interval() const { return rv_interval; }
    bool UseAOA() const { return useAOA; }

    // The identifiers: empty when the format is off; the sample ids with useTestID.
    std::string AppId() const;
    std::string BannerID() const;
    std::string InterID() const;
    std::string RewardVideoID() const;
    std::string AOAID() const;
    std::string NativeID() const;

    // The asset this build loads ("Admob config android" on Android-like builds).
    static const char* AssetName();

    static void Describe(Engine::Fields<AdmobConfig>& f);
};

// The desktop build stands in for the Android app: it reads the Android asset and tags requests
// the Android way.
inline constexpr bool BuildIsAndroid = true;

} // namespace QFX::Ads

template <> struct Engine::EnumNames<QFX::Ads::BannerSizeOp> {
    using S = QFX::Ads::BannerSizeOp;
    static constexpr Engine::EnumName<S> items[] = {{S::SmartBanner, "SmartBanner"},
                                                    {S::Banner_320x50, "Banner_320x50"},
                                                    {S::MediumRectangle_300x250, "MediumRectangle_300x250"},
                                                    {S::IABBanner_468x60, "IABBanner_468x60"},
                                                    {S::Leaderboard_728x90, "Leaderboard_728x90"}};
};
