/*
 * Loads the ad channel's settings asset on demand and builds server addresses from a separate
 * settings store. The asset is cached in one process-wide state that Config fills, SetConfig
 * replaces and a statics reset empties. Addresses are not cached: each call reads the store again,
 * so a changed server setting takes effect on the next call.
 */
#include "QFXLib/NET/Ads/Vexa/VexaAdsConfig.h"

#include "Engine/Content/Assets.h"
#include "Engine/Core/Statics.h"
#include "Engine/Storage/SettingsStore.h"

namespace QFX::Ads {

namespace {
struct State {
    std::shared_ptr<VexaAdsConfig> config;
    bool loaded = false;
};
State& TheState() {
    static State state;
    return state;
}
// The comma expression registers the reset during static initialization and yields true, giving
// the constant a value to hold.
const bool resetRegistered = (Engine::Statics::OnReset([] { TheState() = State{}; }), true);

std::string Trimmed(std::string url) {
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}
} // namespace

void VexaAdsConfig::Describe(Engine::Fields<VexaAdsConfig>& f) {
    f.Field("enableLog", &VexaAdsConfig::enableLog);
    f.Field("useDevServer", &VexaAdsConfig::useDevServer);
    f.Field("sendTrackingWhileEditor", &VexaAdsConfig::sendTrackingWhileEditor);
    f.Field("isBlockAds", &VexaAdsConfig::isBlockAds);
    f.Field("useInterstitialAd", &VexaAdsConfig::useInterstitialAd);
    f.Field("useRewardVideoAd", &VexaAdsConfig::useRewardVideoAd);
    f.Field("gameStoreIdAndroid", &VexaAdsConfig::gameStoreIdAndroid);
    f.Field("gameStoreIdIos", &VexaAdsConfig::gameStoreIdIos);
    f.Field("apiKey", &VexaAdsConfig::apiKey);
    f.Field("email", &VexaAdsConfig::email);
}

std::shared_ptr<VexaAdsConfig> VexaAdsConfig::Config() {
    (void)resetRegistered;
    State& s = TheState();
    if (!s.loaded) {
        // Set before the lookup, so a missing asset is searched for once and later calls return
        // null straight away.
        s.loaded = true;
        if (!Engine::Assets::FindFile(AssetName, {".json"}).empty())
            s.config = Engine::Assets::LoadSettings<VexaAdsConfig>(AssetName);
    }
    return s.config;
}

void VexaAdsConfig::SetConfig(std::shared_ptr<VexaAdsConfig> config) {
    State& s = TheState();
    // Null leaves loaded false, which makes the next Config call read the asset again.
    s.loaded = config != nullptr;
    s.config = std::move(config);
}

std::string VexaAdsConfig::Origin() {
    return Trimmed(Engine::SettingsStore::Instance().GetString(ServerUrlKey));
}

std::string VexaAdsConfig::URL() const {
    const std::string origin = Origin();
    return origin.empty() ? origin : origin + ApiPath;
}

std::string VexaAdsConfig::GeolocationURL() const {
    const std::string origin = Origin();
    return origin.empty() ? origin : origin + "/json/";
}

std::string VexaAdsConfig::CaFile() {
    return Engine::SettingsStore::Instance().GetString(CaFileKey);
}

} // namespace QFX::Ads
