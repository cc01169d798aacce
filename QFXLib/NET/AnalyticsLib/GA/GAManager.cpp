/*
 * Turns ad-related calls into event names and passes them, along with events given directly, to
 * the shared analytics client. The Track methods build a name and hand it to LogEvent, which
 * echoes it when debug is on and forwards it only while sendTracking is on. One state object holds
 * the loaded asset and two first-use flags, so the lookup and the switching on of collection each
 * run once until a statics reset.
 */
#include "QFXLib/NET/AnalyticsLib/GA/GAManager.h"

#include "Engine/Content/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "QFXLib/NET/AnalyticsLib/AnalyticsService.h"

namespace QFX::Analytics {

namespace {
struct State {
    bool loaded = false;      // the asset was looked up (found or not)
    bool initialized = false; // Instance() ran its first-use set-up
    std::shared_ptr<GAManager> setting;
};
State state;
// A reset drops this reference to the asset and clears both flags, so a raw pointer from
// Instance() must not be kept across it.
const bool resetRegistered = (Engine::Statics::OnReset([] { state = State{}; }), true);

std::string Join(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}
} // namespace

std::shared_ptr<GAManager> GAManager::Setting() {
    (void)resetRegistered;
    if (!state.loaded) {
        // Marked before the lookup, so a missing asset is searched for and reported once, not on
        // every event.
        state.loaded = true;
        if (Engine::Assets::FindFile(AssetName, {".json"}).empty())
            Engine::Log::Error(
                std::string("GAManager: the \"") + AssetName +
                "\" asset is missing; create it in the content folder. Analytics events are dropped.");
        else
            state.setting = Engine::Assets::LoadSettings<GAManager>(AssetName);
    }
    return state.setting;
}

GAManager* GAManager::Instance() {
    if (!state.initialized) {
        state.initialized = true;
        // The result is ignored here: collection is turned on even when the asset is missing, and
        // null is returned afterwards.
        Setting();
        AnalyticsService::Client()->SetAnalyticsCollectionEnabled(true);
    }
    return state.setting.get();
}

void GAManager::DebugLine(std::string_view name) const {
    if (debug)
        Engine::Log::Info(Join("<color=yellow>GA log:</color> ", name));
}

void GAManager::LogEvent(std::string_view name, std::vector<Platform::AnalyticsParameter> parameters) {
    DebugLine(name);
    if (sendTracking)
        AnalyticsService::Client()->LogEvent(name, std::move(parameters));
}

// The Track methods' one-argument calls land here, since only this overload has a default for its
// second argument. The echo comes before the sending test, so names still show in the log with
// sendTracking off.
void GAManager::LogEvent(std::string_view name, const Platform::AnalyticsParameter* parameter) {
    DebugLine(name);
    if (!sendTracking)
        return;
    if (parameter)
        AnalyticsService::Client()->LogEvent(name, {*parameter});
    else
        AnalyticsService::Client()->LogEvent(name);
}

void GAManager::SetUserProperties(std::string_view name, std::string_view property) {
    if (debug)
        Engine::Log::Info("<color=blue>GA properties:</color> " + std::string(name) + "_" +
                          std::string(property));
    if (sendTracking)
        AnalyticsService::Client()->SetUserProperty(name, property);
}

void GAManager::TrackPosInterAds(std::string_view pos) {
    LogEvent(Join("inter_pos_", pos));
}

void GAManager::TrackShowInterAds(std::string_view showPos, std::string_view adsNet) {
    // The network goes before the position, the reverse of the argument order: ("home", "netA")
    // gives inter_show_netA_home.
    LogEvent("inter_show_" + std::string(adsNet) + "_" + std::string(showPos));
}

void GAManager::TrackClickInterAds() {
    LogEvent("inter_click");
}

void GAManager::TrackDisplayRewardVideoAds(std::string_view displayPos) {
    LogEvent(Join("rv_display_", displayPos));
}

void GAManager::TrackShowRewardVideoAds(std::string_view showPos, std::string_view adsNet) {
    LogEvent("rv_show_" + std::string(adsNet) + "_" + std::string(showPos));
}

void GAManager::TrackClickVideoRewardAds() {
    LogEvent("rv_click");
}

void GAManager::TrackPosRewardInterAds(std::string_view pos) {
    LogEvent(Join("ri_pos_", pos));
}

void GAManager::TrackShowRewardInterAds(std::string_view showPos) {
    LogEvent(Join("ri_show_", showPos));
}

void GAManager::TrackShowIcons() {
    LogEvent("icons_display");
}

void GAManager::TrackClickIcons() {
    LogEvent("icons_click");
}

void GAManager::TrackShowNative() {
    LogEvent("native_display");
}

void GAManager::TrackClickNative() {
    LogEvent("native_click");
}

} // namespace QFX::Analytics
