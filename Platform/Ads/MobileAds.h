#pragma once
// The mobile ads SDK as the app's ad-network adapter sees it: start-up, banner views, and
// full-screen ads (interstitial, rewarded video, app-open) loaded by unit id and shown once.
//
// As with a vendor SDK, every notification (start-up done, load answers, opened, closed, impression,
// click, paid, reward earned, failed to show) is raised on the SDK's own worker thread, never on the
// main thread: a caller that touches game state hands the work over to the main thread itself.
// Operations themselves (Load, Show, Destroy, banner Show/Hide) are called on the main thread.

#include "Platform/Ads/AdTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Platform::Ads {

struct FullScreenContentCallbacks {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void(const AdError&)> failedToShow;
    std::function<void(const AdValue&)> paid;
};

// A loaded interstitial, rewarded or app-open ad. It can be shown once.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    virtual AdFormat Format() const = 0;
    // Loaded, not yet shown and not destroyed.
    virtual bool CanShowAd() const = 0;
    // Covers the screen. A rewarded ad calls onReward (on the SDK's thread) once the player has
    // watched it to its end; other formats ignore it. A show that cannot start raises failedToShow.
    virtual void Show(std::function<void(const Reward&)> onReward = {}) = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
    // The reward a rewarded ad grants; empty for the other formats.
    virtual Reward GetRewardItem() const = 0;

    // Replaces the listeners; safe while the SDK's thread raises notifications.
    void SetCallbacks(FullScreenContentCallbacks value) {
        std::lock_guard lock(callbacksMutex);
        callbacks = std::move(value);
    }

protected:
    FullScreenContentCallbacks Callbacks() const {
        std::lock_guard lock(callbacksMutex);
        return callbacks;
    }

private:
    mutable std::mutex callbacksMutex;
    FullScreenContentCallbacks callbacks;
};

// Called once per load: an ad, or no ad and the error.
using FullScreenLoadCallback =
    std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

struct BannerCallbacks {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failedToLoad;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void(const AdValue&)> paid;
};

// A banner at the top or bottom edge, drawn over everything. It stays hidden until Show.
class BannerView {
public:
    virtual ~BannerView() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Removes the view; no notification is raised after it.
    virtual void Destroy() = 0;
    // Its height in screen pixels (0 once destroyed).
    virtual float GetHeightInPixels() const = 0;

    void SetCallbacks(BannerCallbacks value) {
        std::lock_guard lock(callbacksMutex);
        callbacks = std::move(value);
    }

protected:
    BannerCallbacks Callbacks() const {
        std::lock_guard lock(callbacksMutex);
        return callbacks;
    }

private:
    mutable std::mutex callbacksMutex;
    BannerCallbacks callbacks;
};

class MobileAds {
public:
    virtual ~MobileAds() = default;

    // The SDK of this build: the local stand-in unless one was installed.
    static MobileAds& Instance();
    // Installs another SDK (a device build's, a test's); empty goes back to the local stand-in.
    static void SetInstance(std::shared_ptr<MobileAds> sdk);

    // Applies to every later request.
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // Starts the SDK; onDone receives the adapters' status.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onDone) = 0;
    // Whether the app pauses while a full-screen ad covers it (an iOS setting of the vendor SDKs;
    // the local SDK keeps it and leaves the game clock alone).
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;

    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
    // Loads an interstitial, rewarded or app-open ad.
    virtual void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                      FullScreenLoadCallback onDone) = 0;
};

} // namespace Platform::Ads
