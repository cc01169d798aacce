#pragma once
// The framework's analytics reporter, a settings asset ("GA setting"). It reports the advertising
// events of the framework and any event with parameters; each call can be echoed to the log
// (`debug`) and sending can be switched off as a whole (`sendTracking`).

#include "Engine/Reflection/Codecs.h"
#include "Platform/Analytics/AnalyticsClient.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QFX::Analytics {

class GAManager {
public:
    static constexpr const char* AssetName = "GA setting";

    // Event-name stems.
    struct EventName {
        static constexpr const char* Interstitial_Pos = "inter_pos";
        static constexpr const char* Interstitial_Show = "inter_show";
        static constexpr const char* Interstitial_Click = "inter_click";
        static constexpr const char* RewardVideo_Pos = "rv_display";
        static constexpr const char* RewardVideo_Show = "rv_show";
        static constexpr const char* RewardVideo_Click = "rv_click";
        static constexpr const char* RewardInter_Pos = "ri_pos";
        static constexpr const char* RewardInter_Show = "ri_show";
        static constexpr const char* Icons_Display = "icons_display";
        static constexpr const char* Icons_Click = "icons_click";
        static constexpr const char* Native_Display = "native_display";
        static constexpr const char* Native_Click = "native_click";
    };

    bool debug = true;
    bool sendTracking = true;
    // Non-empty: the analytics client's dependency check answers this status instead of checking.
    // For tests of a failing launch; empty in the shipped asset.
    std::string forcedDependencyStatus;

    static void Describe(Engine::Fields<GAManager>& f) {
        f.Field("debug", &GAManager::debug);
        f.Field("sendTracking", &GAManager::sendTracking);
        f.Field("forcedDependencyStatus", &GAManager::forcedDependencyStatus);
    }

    // The loaded asset; on first use loads it and turns the client's data collection on. Null while
    // the asset is missing (one error line), so callers' events are dropped.
    static GAManager* Instance();
    // The asset as loaded (null when missing or bad), without touching the client.
    static std::shared_ptr<GAManager> Setting();

    // Does nothing; the launch calls it to load the asset early.
    void Preload() {}

    void LogEvent(std::string_view name, std::vector<Platform::AnalyticsParameter> parameters);
    // Without a parameter when `parameter` is null.
    void LogEvent(std::string_view name, const Platform::AnalyticsParameter* parameter = nullptr);
    void SetUserProperties(std::string_view name, std::string_view property);

    void TrackPosInterAds(std::string_view pos);
    void TrackShowInterAds(std::string_view showPos, std::string_view adsNet);
    void TrackClickInterAds();
    void TrackDisplayRewardVideoAds(std::string_view displayPos);
    void TrackShowRewardVideoAds(std::string_view showPos, std::string_view adsNet);
    void TrackClickVideoRewardAds();
    void TrackPosRewardInterAds(std::string_view pos);
    void TrackShowRewardInterAds(std::string_view showPos);
    void TrackShowIcons();
    void TrackClickIcons();
    void TrackShowNative();
    void TrackClickNative();

private:
    void DebugLine(std::string_view name) const;
};

} // namespace QFX::Analytics
