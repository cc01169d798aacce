/*
 * Records each load and turns it into either a new ad or the error set for its format, then hands
 * the answer to a single worker. A full-screen load always passes through the held list, which is
 * emptied at once unless the test holds it, while banner loads are answered directly. The test
 * sets the errors and flags before the call they should affect, then drives the ad on screen
 * through lastShown. Ads and banners keep a plain reference to the SDK object, so it must outlive
 * them.
 */
#pragma once
// An ads SDK for adapter tests whose answers the test sets: fill or an error per format, loads
// answered at once or held until the test releases them, shown ads closed, rewarded or failed by
// the test. Like the real SDK it raises every notification on its own worker thread.

#include "Engine/Runtime/Time.h"
#include "Platform/Ads/MobileAds.h"
#include "Platform/Ads/SdkWorker.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace AdsTest {

using namespace Platform::Ads;

class ScriptedSdk : public MobileAds {
public:
    // Must be owned by a shared_ptr, as ReleaseHeld does with make_shared, because Show calls
    // shared_from_this and that throws for any other object.
    class Ad : public FullScreenAd, public std::enable_shared_from_this<Ad> {
    public:
        Ad(ScriptedSdk& sdk, AdFormat format) : sdk(sdk), format(format) {}
        AdFormat Format() const override { return format; }
        // An ad can be shown once. Closing it does not clear the shown flag, so the next show
        // needs a newly loaded ad.
        bool CanShowAd() const override { return !shown && !destroyed; }
        void Show(std::function<void(const Reward&)> reward) override {
            if (!CanShowAd() || sdk.failShows) {
                // The callbacks are copied on the calling thread, here and in the other methods,
                // so the worker never touches the ad itself and the ad may be gone by the time the
                // closure runs.
                auto cb = Callbacks();
                sdk.worker.Raise([cb] { cb.failedToShow(AdError{ErrorCode::AlreadyShown, "cannot show"}); });
                return;
            }
            shown = true;
            onReward = std::move(reward);
            sdk.lastShown = shared_from_this(); // an SDK keeps the ad on screen alive
            auto cb = Callbacks();
            sdk.worker.Raise([cb] {
                cb.opened();
                cb.impression();
            });
        }
        void Destroy() override { destroyed = true; }
        ResponseInfo GetResponseInfo() const override { return {"test", "TestAdapter"}; }
        Reward GetRewardItem() const override { return {"coins", 10}; }
        // Only raises the notification. It grants no reward and leaves lastShown in place, so a
        // test calls Earn itself to play an ad watched to the end.
        void Close() {
            auto cb = Callbacks();
            sdk.worker.Raise([cb] { cb.closed(); });
        }
        void Earn() {
            // Copied for the worker, which checks it before the call because the reward callback
            // may be empty.
            auto r = onReward;
            sdk.worker.Raise([r] {
                if (r)
                    r(Reward{"coins", 10});
            });
        }

    private:
        ScriptedSdk& sdk;
        AdFormat format;
        bool shown = false;
        bool destroyed = false;
        std::function<void(const Reward&)> onReward;
    };

    class Banner : public BannerView {
    public:
        explicit Banner(ScriptedSdk& sdk) : sdk(sdk) {}
        void LoadAd(const AdRequest&) override {
            auto cb = Callbacks();
            // The error is looked up during the call, so later changes to errors do not affect
            // this load. holdLoads has no effect on banners.
            std::optional<AdError> error = sdk.ErrorFor(AdFormat::Banner);
            sdk.RecordLoad(AdFormat::Banner);
            sdk.worker.Raise([cb, error] {
                if (error)
                    cb.failedToLoad(*error);
                else
                    cb.loaded();
            });
        }
        void Show() override { visible = true; }
        void Hide() override { visible = false; }
        // Later loads find no callbacks to copy. A load already raised carries its own copy and
        // still reports.
        void Destroy() override { SetCallbacks({}); }
        float GetHeightInPixels() const override { return 144; }
        bool visible = false;

    private:
        ScriptedSdk& sdk;
    };

    // Per format: empty = fill, else this error.
    std::map<AdFormat, std::optional<AdError>> errors;
    bool holdLoads = false;
    bool failShows = false;
    std::shared_ptr<Ad> lastShown;
    std::shared_ptr<Banner> lastBanner;
    // Real time of every load call, per format.
    std::map<AdFormat, std::vector<double>> loads;

    void SetRequestConfiguration(const RequestConfiguration& c) override { configuration = c; }
    void Initialize(std::function<void(const InitializationStatus&)> onDone) override {
        InitializationStatus status{{"TestAdapter", AdapterStatus{AdapterStatus::State::Ready, "", 0}}};
        worker.Raise([onDone, status] { onDone(status); });
    }
    void SetiOSAppPauseOnBackground(bool) override {}
    std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override {
        lastBanner = std::make_shared<Banner>(*this);
        return lastBanner;
    }
    void Load(AdFormat format, const std::string&, const AdRequest&, FullScreenLoadCallback onDone) override {
        RecordLoad(format);
        held.push_back({format, std::move(onDone)});
        // Releasing empties the whole list, so the first load after holdLoads is switched off also
        // answers the ones held before it.
        if (!holdLoads)
            ReleaseHeld();
    }
    // Answers every held load (on the worker, as the SDK would).
    void ReleaseHeld() {
        // The list is taken over before anything is answered, and clear puts the moved-from vector
        // into a known empty state for the loads that follow.
        auto pending = std::move(held);
        held.clear();
        for (auto& [format, onDone] : pending) {
            // Read at release and not at load, so a test can still choose the outcome while the
            // load is held. The ad is null exactly when there is an error.
            std::optional<AdError> error = ErrorFor(format);
            std::shared_ptr<FullScreenAd> ad;
            if (!error)
                ad = std::make_shared<Ad>(*this, format);
            worker.Raise([onDone, ad, error] { onDone(ad, error); });
        }
    }
    std::size_t Held() const { return held.size(); }
    // The lookup creates a missing entry, so a format that was never loaded counts as 0; for that
    // reason the method is not const.
    std::size_t LoadCount(AdFormat format) { return loads[format].size(); }

    std::optional<AdError> ErrorFor(AdFormat format) {
        // A format without an entry and one with an empty entry both mean fill, and asking adds
        // nothing to the map.
        auto it = errors.find(format);
        return it == errors.end() ? std::nullopt : it->second;
    }
    void RecordLoad(AdFormat format) { loads[format].push_back(Engine::Time::RealtimeSinceStartup()); }

    RequestConfiguration configuration;
    // Declared after the state above it, so it is destroyed before the maps and the last shown ad.
    SdkWorker worker;

private:
    std::vector<std::pair<AdFormat, FullScreenLoadCallback>> held;
};

} // namespace AdsTest
