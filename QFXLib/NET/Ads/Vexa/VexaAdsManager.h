#pragma once
// The house-ads channel: the maker's own full-screen ads from the house-ads server. At set-up it
// loads the default ad an earlier run left in the data folder, waits for the push token, registers
// the device and fetches the ad list, then downloads every ad's icon, banner and video. The first
// complete ad of a run makes house ads available, becomes the next run's default ad and raises
// UpdateAdsAssets. A show picks a complete ad at random and shows it in the matching full-screen
// format.

#include "Engine/Core/Callback.h"
#include "QFXLib/Admob/HouseAdsChannel.h"
#include "QFXLib/NET/Ads/Manager/SafeCallBack.h"
#include "QFXLib/NET/Ads/Vexa/AdAsset.h"
#include "QFXLib/NET/Ads/Vexa/AdGetData.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsConfig.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace QFX::Ads {

namespace Format {
class InterstitialsAdsFormat;
class VideoRewardAdsFormat;
} // namespace Format

class VexaAdsManager : public SafeCallBack, public HouseAdsChannel {
public:
    using AdAsset = QFX::Ads::AdAsset;
    using AdGetData = QFX::Ads::AdGetData;

    static constexpr const char* InterPortrait = "Interstitials ads portrait";
    static constexpr const char* InterLandscape = "Interstitials ads landscape";
    static constexpr const char* VideoPortrait = "Video reward ads portrait";
    static constexpr const char* VideoLandscape = "Video reward ads landscape";

    void Setup();

    // HouseAdsChannel
    bool HasAdsFromServer() const override;
    bool IsDefaultAssetsAble() const override { return isDefaultAssetsAble; }
    int AdCount() const override { return adsStats ? adsStats->ad_count : 0; }
    bool ShowInterstitial(std::function<void(bool)> onShowAdFinished) override;
    bool ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed) override;

    bool HasAds() const { return isDefaultAssetsAble || HasAdsFromServer(); }
    const std::optional<AdGetData>& AdsStats() const { return adsStats; }
    Engine::Event<>& UpdateAdsAssets() { return updateAdsAssets; }
    std::vector<std::shared_ptr<AdAsset>>& ListAdAssets() { return listAdAssets; }
    bool IsInforAdsAble() const { return isInforAdsAble; }
    bool IsAdsAssetsAble() const { return isAdsAssetsAble; }
    void SetAdsAssetsAble(bool able) { isAdsAssetsAble = able; }
    static std::shared_ptr<VexaAdsConfig> Config() { return VexaAdsConfig::Config(); }

    std::shared_ptr<AdAsset> GetAdAsset();
    std::shared_ptr<AdAsset> GetDefaultAssetIfHas();
    void RequestInforAndDownloadAdsAssets();
    void RequestAdsInfor(std::function<void()> OnComplete);
    void RequestAdsAssets();
    void LoadDefaultAssets();
    void OverrideDefaultAssets(const AdAsset& adAsset, int order);

    // The full-screen views, made on first use at the root of the scene, kept across scene loads
    // (null when their asset is missing).
    Format::InterstitialsAdsFormat* InterAds();
    Format::VideoRewardAdsFormat* VideoRewardAds();

    std::string_view TypeName() const override { return "VexaAdsManager"; }

protected:
    void OnDestroy() override;

private:
    void Log(const std::string& msg) const;
    // Whether the screen is narrower than high (decided once, at the first show).
    bool IsPortrait();

    std::optional<AdGetData> adsStats;
    Engine::Event<> updateAdsAssets;
    std::vector<std::shared_ptr<AdAsset>> listAdAssets;
    std::shared_ptr<AdAsset> defaultAssets;
    Engine::Ref<Format::InterstitialsAdsFormat> interAds;
    Engine::Ref<Format::VideoRewardAdsFormat> videoRewardAds;
    std::optional<bool> portrait;
    bool isInforAdsAble = false;
    bool isRequestingInfor = false;
    bool isAdsAssetsAble = false;
    bool isRequestingAdsAssets = false;
    bool isDefaultAssetsAble = false;
};

} // namespace QFX::Ads
