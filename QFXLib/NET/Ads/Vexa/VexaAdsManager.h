#pragma once
// The house-ads channel: the maker's own full-screen ads from the house-ads server.
//
// NOT BUILT YET: the server protocol, the asset cache and the house-ad formats come with the
// house-ads work. Until then this channel has no ads: HasAdsFromServer and IsDefaultAssetsAble are
// false, the quota is 0, and a show request answers "nothing shown" through the caller's callback
// (false for an interstitial, onClosed for a rewarded video) and returns false.

#include "QFXLib/Admob/HouseAdsChannel.h"
#include "QFXLib/NET/Ads/Manager/SafeCallBack.h"

namespace QFX::Ads {

class VexaAdsManager : public SafeCallBack, public HouseAdsChannel {
public:
    void Setup() {}

    bool HasAdsFromServer() const override { return false; }
    bool IsDefaultAssetsAble() const override { return false; }
    int AdCount() const override { return 0; }
    bool ShowInterstitial(std::function<void(bool)> onShowAdFinished) override;
    bool ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed) override;

    std::string_view TypeName() const override { return "VexaAdsManager"; }
};

} // namespace QFX::Ads
