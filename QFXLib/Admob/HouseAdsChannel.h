#pragma once
// What the ads front asks of the house-ads channel. The house-ads manager implements it; the front
// holds it through this interface so the channel joins without changes to the front.

#include <functional>

namespace QFX::Ads {

class HouseAdsChannel {
public:
    virtual ~HouseAdsChannel() = default;

    // House ads are not blocked by their configuration and the server's ads have their assets.
    virtual bool HasAdsFromServer() const = 0;
    // The default assets shipped with the app can be shown.
    virtual bool IsDefaultAssetsAble() const = 0;
    // The quota of house ads from the last server answer (its ad_count).
    virtual int AdCount() const = 0;
    // True when the ad has started; false when it could not, after calling the caller's callback.
    virtual bool ShowInterstitial(std::function<void(bool)> onShowAdFinished) = 0;
    virtual bool ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed) = 0;
};

} // namespace QFX::Ads
