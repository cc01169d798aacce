#pragma once
// Names shared by the advertising classes: log titles, channel names, the house-ads server's
// commands, the settings-store keys and the house-ad cache files in the persistent data folder.

#include <string>

namespace QFX::Ads {

struct ConstValue {
    static constexpr const char* Banner = "Banner";
    static constexpr const char* Interstitial = "Interstitial";
    static constexpr const char* RewardVideo = "RewardVideo";
    static constexpr const char* RewardInter = "RewardInter";
    static constexpr const char* AdmobAds = "admob";
    static constexpr const char* VexaAds = "vexa_ads";

    static constexpr const char* Token = "token";
    static constexpr const char* AdGet = "ad-get";
    static constexpr const char* AdImpression = "ad-impression";
    static constexpr const char* AdCount = "ad-count";
    static constexpr const char* AdClick = "ad-click";

    static constexpr const char* DefaultTitleKey = "default_title_vexa";
    static constexpr const char* DefaultUrlGameKey = "default_url_vexa";
    static constexpr const char* DefaultIconPath = "default_icon.png";
    static constexpr const char* DefaultBannerPath = "default_banner.png";
    static constexpr const char* DefaultVideoClipPath = "default_video.mp4";

    static constexpr const char* ShowAdCountKey = "show_ads_count";
    static constexpr const char* ShowVexaAdCountKey = "show_vexa_ads_count";
    static constexpr const char* ClickVexaAdCountKey = "click_vexa_ads_count";

    // The cache file of the video of the ad at `order` in the server's list.
    static std::string GetVideoClipShortPath(int order) {
        return "temp_video_" + std::to_string(order) + ".mp4";
    }
};

} // namespace QFX::Ads
