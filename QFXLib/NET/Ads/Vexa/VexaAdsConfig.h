#pragma once
// Settings of the house-ads channel, a content asset ("VexaAds config"): logging, which endpoint,
// whether the channel is switched off, this game's store ids and the server's access token.
//
// Where the server is, is the deployment's business: the settings key "ads_server_url" (the app's
// --ads-server option) names it, and without it the channel talks to no server. The geolocation
// lookup goes to the same server over the same verified HTTPS, never to an outside service over
// plain HTTP.

#include "Engine/Reflection/Codecs.h"

#include <memory>
#include <string>

namespace QFX::Ads {

class VexaAdsConfig {
public:
    static constexpr const char* AssetName = "VexaAds config";
    // The path of the commands on the server (production and development servers alike).
    static constexpr const char* ApiPath = "/api/v1";
    static constexpr const char* ServerUrlKey = "ads_server_url";
    static constexpr const char* CaFileKey = "ads_ca_file";

    bool enableLog = false;
    bool useDevServer = false; // carried; which server is the setting's choice
    bool sendTrackingWhileEditor = false;
    bool isBlockAds = false;
    bool useInterstitialAd = false; // carried, not consulted
    bool useRewardVideoAd = false;  // carried, not consulted
    int gameStoreIdAndroid = 0;
    int gameStoreIdIos = 0;
    std::string apiKey;
    // The placeholder e-mail of the device record, the same on every device.
    std::string email;

    static void Describe(Engine::Fields<VexaAdsConfig>& f);

    bool EnableLog() const { return enableLog; }
    bool SendTrackingWhileEditor() const { return sendTrackingWhileEditor; }
    bool IsBlockAds() const { return isBlockAds; }
    bool UseInterstitialAd() const { return useInterstitialAd; }
    bool UseRewardVideoAd() const { return useRewardVideoAd; }
    const std::string& ApiKey() const { return apiKey; }
    // Android's id on Android, else the iOS one (the desktop build counts as "elsewhere").
    int GameStoreId() const { return gameStoreIdIos; }
    // The base URL of the commands, ending in "/api/v1"; empty when no server is set.
    std::string URL() const;
    // The geolocation lookup's address ("/json/" on the house-ads server); empty when no server.
    std::string GeolocationURL() const;
    // The CA bundle the server's certificate is checked with on top of the system's; may be empty.
    static std::string CaFile();

    // The asset, loaded on first use; null while missing.
    static std::shared_ptr<VexaAdsConfig> Config();
    // Tests replace the loaded asset (null: load it again on next use).
    static void SetConfig(std::shared_ptr<VexaAdsConfig> config);

private:
    // The server's origin ("https://host:port") from the settings, or empty.
    static std::string Origin();
};

} // namespace QFX::Ads
