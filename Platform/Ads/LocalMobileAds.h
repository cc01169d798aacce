#pragma once
// The local stand-in for the vendor's mobile ads SDK. It speaks HTTPS (always verified, with the
// local server's own CA) to the ad server named in the settings store ("ads_server_url",
// "ads_ca_file"), loads the creatives of the ads it is given, shows them through the app's own ad
// views (Content/Ads) and reports impressions, clicks and paid events back to the server.
//
// Every ad request is tagged child-directed (as configured; this app always configures it) and
// non-personalised. Notifications are raised on the SDK's worker thread (SdkWorker).
// With no server URL set there is no ad network: loads are never answered (so nothing retries or
// logs per request) and one warning line says why.

#include "Platform/Ads/MobileAds.h"

#include <memory>
#include <string>

namespace Platform::Ads {

class LocalMobileAds final : public MobileAds {
public:
    static constexpr const char* ServerUrlKey = "ads_server_url";
    static constexpr const char* CaFileKey = "ads_ca_file";
    // Template names of the ad views.
    static constexpr const char* FullScreenTemplate = "Ads/FullScreenAd";
    static constexpr const char* BannerTemplate = "Ads/Banner";

    struct Core; // shared by the SDK, its ads and their views

    LocalMobileAds();
    ~LocalMobileAds() override;

    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(std::function<void(const InitializationStatus&)> onDone) override;
    void SetiOSAppPauseOnBackground(bool pause) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;
    void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
              FullScreenLoadCallback onDone) override;

private:
    std::shared_ptr<Core> core;
};

} // namespace Platform::Ads
