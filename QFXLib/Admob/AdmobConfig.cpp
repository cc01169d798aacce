/*
 * Answers which ad ids and which settings asset this build uses, and lists the settings for the
 * asset loader. An id getter first checks that its format is on, then picks the sample id or the
 * configured one, so an empty result means either "off" or "not filled in"; callers that need the
 * difference must test the format's flag as well.
 */
#include "QFXLib/Admob/AdmobConfig.h"

namespace QFX::Ads {

std::string AdmobConfig::AppId() const {
    // The app id belongs to no single format, so no format flag is tested here.
    if (useTestID)
        return BuildIsAndroid ? SampleAppIdAndroid : SampleAppIdIOS;
    return appID;
}

std::string AdmobConfig::BannerID() const {
    if (!useBannerAd)
        return {};
    return useTestID ? SampleBannerId : bannerID;
}

std::string AdmobConfig::InterID() const {
    if (!useInterstitialAd)
        return {};
    return useTestID ? SampleInterstitialId : interID;
}

std::string AdmobConfig::RewardVideoID() const {
    if (!useRewardVideoAd)
        return {};
    return useTestID ? SampleRewardedId : rewardVideoID;
}

std::string AdmobConfig::AOAID() const {
    if (!useAOA)
        return {};
    return useTestID ? SampleRewardedInterstitialId : aoaID;
}

std::string AdmobConfig::NativeID() const {
    if (!useNative)
        return {};
    return useTestID ? SampleRewardedInterstitialId : nativeID;
}

// The choice rests on a compile-time constant, so it cannot change while the program runs.
const char* AdmobConfig::AssetName() {
    return BuildIsAndroid ? AssetNameAndroid : AssetNameIOS;
}

// The strings are the names the fields go by in the data; renaming one means renaming it in the
// existing assets too.
void AdmobConfig::Describe(Engine::Fields<AdmobConfig>& f) {
    f.Field("enableLog", &AdmobConfig::enableLog);
    f.Field("useTestID", &AdmobConfig::useTestID);
    f.Field("isBlockAds", &AdmobConfig::isBlockAds);
    f.Field("requestOnLoadFailed", &AdmobConfig::requestOnLoadFailed);
    f.Field("appID", &AdmobConfig::appID);
    f.Field("useBannerAd", &AdmobConfig::useBannerAd);
    f.Field("bannerID", &AdmobConfig::bannerID);
    f.Field("bannerSize", &AdmobConfig::bannerSize);
    f.Field("autoShowBanner", &AdmobConfig::autoShowBanner);
    f.Field("showBannerOnBottom", &AdmobConfig::showBannerOnBottom);
    f.Field("useInterstitialAd", &AdmobConfig::useInterstitialAd);
    f.Field("interID", &AdmobConfig::interID);
    f.Field("inter_interval", &AdmobConfig::inter_interval);
    f.Field("useRewardVideoAd", &AdmobConfig::useRewardVideoAd);
    f.Field("rewardVideoID", &AdmobConfig::rewardVideoID);
    f.Field("rv_interval", &AdmobConfig::rv_interval);
    f.Field("useAOA", &AdmobConfig::useAOA);
    f.Field("aoaID", &AdmobConfig::aoaID);
    f.Field("useNative", &AdmobConfig::useNative);
    f.Field("nativeID", &AdmobConfig::nativeID);
}

} // namespace QFX::Ads
