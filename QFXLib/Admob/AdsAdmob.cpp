/*
 * Runs one ad channel: loads its settings, starts the SDK, then loads and shows a banner,
 * interstitials, rewarded videos and an app-open ad. Setup has to come first, because it sets
 * `config` and `sdk`; the SDK's answer starts the first loads. Banner, interstitial and rewarded
 * requests go through FormatRequest, which delays them, waits for the network and marks the format
 * as pending until an answer clears it. SDK events pass through a poster before they touch this
 * object, and the callbacks of interstitial and rewarded callers wait in a slot that belongs to
 * the ad being shown.
 */
#include "QFXLib/Admob/AdsAdmob.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Time.h"
#include "Platform/Network/NetworkReachability.h"
#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/NET/AnalyticsLib/GA/GAManager.h"

#include <sstream>

ENGINE_COMPONENT(QFX::Ads::AdsAdmob, "AdsAdmob");

namespace QFX::Ads {

using Platform::Ads::AdError;
using Platform::Ads::AdFormat;
using Platform::Ads::AdValue;
using Platform::Ads::FullScreenAd;
using Platform::Ads::FullScreenContentCallbacks;

namespace {
constexpr std::string_view Banner = "Banner";
constexpr std::string_view Interstitial = "Interstitial";
constexpr std::string_view RewardedVideo = "RewardedVideo";

// Stream output drops trailing zeros: 10.0 is logged as "10", where std::to_string would give
// "10.000000".
std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

std::string PaidLine(std::string_view what, const AdValue& value) {
    return std::string(what) + " (currency: " + value.currencyCode +
           ", value: " + std::to_string(value.valueMicros);
}

// Plain and PlainError write without the channel prefix and whatever `enableLog` says, unlike
// AdsAdmob::Log.
void Plain(std::string_view line) {
    Engine::Log::Info(line);
}
void PlainError(std::string_view line) {
    Engine::Log::Error(line);
}
} // namespace

// Silent until the settings are loaded and `enableLog` is on; LogError has no such condition, so
// errors are written either way.
void AdsAdmob::Log(std::string_view adType, std::string_view msg) const {
    if (config && config->enableLog)
        Engine::Log::Info("[Ads.Admob." + std::string(adType) + "] " + std::string(msg));
}

void AdsAdmob::LogError(std::string_view adType, std::string_view msg) {
    Engine::Log::Error("[Ads.Admob." + std::string(adType) + "] " + std::string(msg));
}

// Callers may pass no callback at all; an empty one is dropped here, so the places that queue need
// no check of their own.
void AdsAdmob::Queue(std::function<void()> callback) {
    if (callback)
        SafeCallback(std::move(callback));
}

void AdsAdmob::Setup() {
    const char* assetName = AdmobConfig::AssetName();
    // The file is looked up first, so a missing asset leaves `config` empty and ends in the error
    // below. The request methods test `config` before anything else and then do nothing.
    if (!Engine::Assets::FindFile(assetName, {".json"}).empty())
        config = Engine::Assets::LoadSettings<AdmobConfig>(assetName);
    if (!config) {
        Engine::Log::Error(std::string("Create <color=yellow>") + assetName + "</color> SO");
        return;
    }
    // Leaves before the SDK is touched. The Has and Request methods also stop at `isBlockAds`, so
    // they do not reach the unset `sdk`.
    if (config->isBlockAds)
        return;
    // Sample ids are filled in by the code, so only configured ids are checked. The format flag is
    // tested too, because the getters also return an empty id for a format that is off. A missing
    // id is only reported; the start goes on.
    if (!config->useTestID) {
        if (config->useBannerAd && config->BannerID().empty())
            AdsManager::LogError("Banner", "slot id was not config!");
        if (config->useInterstitialAd && config->InterID().empty())
            AdsManager::LogError("Interstitial", "slot id was not config!");
        if (config->useRewardVideoAd && config->RewardVideoID().empty())
            AdsManager::LogError("RewardVideo", "slot id was not config!");
        if (config->useAOA && config->AOAID().empty())
            AdsManager::LogError("RewardInter", "slot id was not config!");
    }
    AdsManager::Log("",
                    "Start Initializing: appID = " + config->AppId() +
                        ", useBanner=" + TrueFalse(config->useBannerAd) +
                        ", useInterstitial=" + TrueFalse(config->useInterstitialAd) +
                        ", useRewardVideo=" + TrueFalse(config->useRewardVideoAd),
                    config->enableLog);

    sdk = &Platform::Ads::MobileAds::Instance();
    // Every request of this children's app is child-directed, whatever the platform.
    Platform::Ads::RequestConfiguration requestConfiguration;
    requestConfiguration.tagForChildDirectedTreatment = Platform::Ads::TagForChildDirectedTreatment::True;
    // Set before Initialize, so that the first ad requests already carry the child-directed tag.
    sdk->SetRequestConfiguration(requestConfiguration);
    Poster post = MakePoster();
    // The posted step may run after this callback has returned, so it takes its own copy of
    // `status` instead of the reference.
    sdk->Initialize([post, this](const Platform::Ads::InitializationStatus& status) {
        post([this, status] { OnSdkInitialized(status); });
    });
    sdk->SetiOSAppPauseOnBackground(true);
}

// Reached only through Setup, so `config` is set. The rewarded and interstitial requests check
// their own format flags; LoadAppOpenAd does not, which is why its flag is tested here. Without
// `autoShowBanner` no banner is loaded yet: the first ShowBanner asks for it.
void AdsAdmob::OnSdkInitialized(const Platform::Ads::InitializationStatus& status) {
    for (const auto& [adapter, adapterStatus] : status)
        Plain("Adapter " + adapter + " is " +
              Platform::Ads::AdapterStateName(adapterStatus.initializationState));
    if (config->autoShowBanner)
        RequestBanner();
    RequestRewardVideo();
    RequestInterstitial();
    if (config->useAOA)
        LoadAppOpenAd();
}

// The view is destroyed explicitly before the reference is dropped, and the base class does its
// own clean-up last.
void AdsAdmob::OnDestroy() {
    if (bannerView)
        bannerView->Destroy();
    bannerView.reset();
    SafeCallBack::OnDestroy();
}

bool AdsAdmob::IsInternetAvailable() const {
    return Platform::NetworkReachability::IsReachable();
}

// ---- the schedule ----

void AdsAdmob::FormatRequest(std::string_view adType, bool& pending, int& retry, std::string_view line,
                             void (AdsAdmob::*load)()) {
    // `retry` is a reference to the format's counter, so the counter itself is held at the last
    // entry. With four delays, a counter of 4 becomes 3, and the last delay repeats until a
    // successful load sets the counter back to 0. `retryTimes` must have at least one entry.
    if (retry >= static_cast<int>(retryTimes.size()))
        retry = static_cast<int>(retryTimes.size()) - 1;
    const int delay = retryTimes[retry];
    // Set before the delay starts, so further requests for this format are dropped during the
    // delay, the wait for the network and the load. FormatRequest never clears it; the code that
    // handles the load's answer must do so on every path.
    pending = true;
    Log(adType, std::string(line) + " after " + std::to_string(delay) + "s, retry=" + std::to_string(retry));
    // The delayed step outlives this call, so it needs its own string rather than a view of the
    // caller's text.
    const std::string type(adType);
    DelayCallback(static_cast<float>(delay), [this, load, type] {
        // The network is checked when the delay ends, not when the request is made. When offline,
        // the load is put off rather than counted as a failure, so `retry` stays as it is.
        if (IsInternetAvailable()) {
            (this->*load)();
        } else {
            LogError(type, "Request: Waiting for internet...");
            WaitInternet([this, load] { (this->*load)(); });
        }
    });
}

// Does nothing when there are no settings, ads are blocked, the format is off or a request is
// already pending, so callers may call it freely. The interstitial and rewarded versions keep the
// same rule.
void AdsAdmob::RequestBanner() {
    if (!config || config->isBlockAds || !config->useBannerAd || isRequestingBanner)
        return;
    FormatRequest(Banner, isRequestingBanner, retryBanner, "Will Request", &AdsAdmob::DoRequestBanner);
}

void AdsAdmob::RequestInterstitial() {
    if (!config || config->isBlockAds || !config->useInterstitialAd || isRequestingInter)
        return;
    FormatRequest(Interstitial, isRequestingInter, retryInters, "Will Request",
                  &AdsAdmob::DoRequestInterstitial);
}

void AdsAdmob::RequestRewardVideo() {
    if (!config || config->isBlockAds || !config->useRewardVideoAd || isRequestingRewardVideo)
        return;
    FormatRequest(RewardedVideo, isRequestingRewardVideo, retryRewardItem, "Request",
                  &AdsAdmob::DoRequestReward);
}

void AdsAdmob::WaitInternet(std::function<void()> callback) {
    // Calling an empty std::function throws, so it is refused before the wait begins.
    if (!callback)
        return;
    StartRoutine(IEWaitInternet(std::move(callback)));
}

// The callback is taken by value so that it lives in the coroutine's frame; a reference could be
// dead by the time the network returns.
Engine::Routine AdsAdmob::IEWaitInternet(std::function<void()> callback) {
    co_await Engine::WaitUntil{[this] { return IsInternetAvailable(); }};
    callback();
}

// ---- banner ----

Platform::Ads::AdSize AdsAdmob::GetAdsize() const {
    // With no settings loaded, the size falls back to the smart banner.
    switch (config ? config->bannerSize : BannerSizeOp::SmartBanner) {
    case BannerSizeOp::Banner_320x50:
        return Platform::Ads::AdSize::Banner();
    case BannerSizeOp::IABBanner_468x60:
        return Platform::Ads::AdSize::IABBanner();
    case BannerSizeOp::Leaderboard_728x90:
        return Platform::Ads::AdSize::Leaderboard();
    default:
        return Platform::Ads::AdSize::SmartBanner();
    }
}

void AdsAdmob::DoRequestBanner() {
    Log(Banner, "Request starting...");
    // A wish to show the banner outlives the failed view it replaces, so a banner asked for while
    // the network was down still appears once a retry loads.
    const bool wanted = waitToShowBanner || isBannerShowing;
    // Must come after `wanted` is read, since DestroyBanner clears both flags. For example, a
    // banner shown while still loading has `isBannerShowing` true; if that load fails, the retry
    // turns it into `waitToShowBanner`, and the new view is shown once it loads.
    DestroyBanner();
    waitToShowBanner = wanted;
    bannerView = sdk->CreateBannerView(config->BannerID(), GetAdsize(),
                                       config->showBannerOnBottom ? Platform::Ads::AdPosition::Bottom
                                                                  : Platform::Ads::AdPosition::Top);
    if (!bannerView) {
        LogError(Banner, "the SDK made no banner view.");
        // No view means no callback will ever clear the flag, so it is cleared here; otherwise
        // later banner requests would all be dropped.
        isRequestingBanner = false;
        return;
    }
    Poster post = MakePoster();
    // The callbacks are stored in the view itself, so a shared pointer in them would keep the view
    // alive forever. The weak one also lets an answer be matched against the current view, so that
    // a replaced view's late answer is ignored.
    std::weak_ptr<Platform::Ads::BannerView> view = bannerView;
    Platform::Ads::BannerCallbacks callbacks;
    callbacks.loaded = [post, this, view] {
        post([this, view] {
            if (view.lock() != bannerView)
                return; // a view destroyed since
            Log(Banner, "OnAdLoaded.");
            // The counter and the flag are reset before ShowBanner, so the next request starts
            // again from the first delay.
            retryBanner = 0;
            isRequestingBanner = false;
            if (config->autoShowBanner || waitToShowBanner)
                ShowBanner();
        });
    };
    callbacks.failedToLoad = [post, this, view](const AdError& error) {
        post([this, view, error] {
            if (view.lock() != bannerView)
                return;
            LogError(Banner, "OnAdFailedToLoad: " + error.message + ".");
            // The flag has to be cleared before RequestBanner, which returns at once while it is
            // set. The failed view stays in place until DoRequestBanner replaces it.
            isRequestingBanner = false;
            ++retryBanner;
            RequestBanner();
        });
    };
    callbacks.impression = [post, this] { post([this] { Log(Banner, "OnAdOpened..."); }); };
    bannerView->SetCallbacks(std::move(callbacks));
    bannerView->LoadAd(CreateAdRequest());
}

// With a view, even one still loading, the banner is marked as showing at once. Without one, only
// the wish is stored, and the loaded callback calls back here to fulfil it.
void AdsAdmob::ShowBanner() {
    if (isBannerShowing)
        return;
    if (bannerView) {
        waitToShowBanner = false;
        isBannerShowing = true;
        bannerView->Show();
        Log(Banner, "Show Start.");
    } else {
        waitToShowBanner = true;
        RequestBanner();
    }
}

void AdsAdmob::HideBanner() {
    // Hiding before any view exists also cancels the wish to show one.
    waitToShowBanner = false;
    if (!bannerView)
        return;
    // The view is kept, so a later ShowBanner can show it again without a new load.
    isBannerShowing = false;
    bannerView->Hide();
}

void AdsAdmob::DestroyBanner() {
    if (!bannerView)
        return;
    waitToShowBanner = false;
    isBannerShowing = false;
    bannerView->Destroy();
    bannerView.reset();
}

// In pixels, and 0 while there is no view, so callers can use it for layout without asking whether
// a banner exists.
float AdsAdmob::BannerHeight() const {
    return bannerView ? bannerView->GetHeightInPixels() : 0;
}

// ---- interstitial ----

void AdsAdmob::DoRequestInterstitial() {
    Log(Interstitial, "Request starting...");
    Poster post = MakePoster();
    sdk->Load(AdFormat::Interstitial, config->InterID(), CreateAdRequest(),
              [post, this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                  post([this, ad, error] { OnInterLoaded(ad, error); });
              });
}

void AdsAdmob::OnInterLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (error || !ad) {
        if (error)
            LogError(Interstitial, "OnAdFailedToLoad: " + error->message + ".");
        else
            Log(Interstitial, "Interstitial ad failed to load.");
        // An answer without an ad is a failed load too: left pending, the format would never be
        // requested again.
        isRequestingInter = false;
        // Unlike the banner, this format retries by itself only when the settings allow it.
        // Otherwise the next request comes from HasInter or ShowInterstitial.
        if (config->requestOnLoadFailed) {
            ++retryInters;
            RequestInterstitial();
        }
        return;
    }
    Log(Interstitial, "Interstitial ad loaded.");
    // Each ad gets a slot of its own, because the next ad can load while this one is still on
    // screen. If ad B replaces ad A in `inter` and `interSlot`, A's close still finds A's caller
    // through the slot its callbacks captured.
    auto slot = std::make_shared<InterSlot>();
    inter = ad;
    interSlot = slot;
    Log(Interstitial, "OnAdLoaded.");
    retryInters = 0;
    isRequestingInter = false;

    Poster post = MakePoster();
    auto finish = [this, slot] {
        // The exchange empties the slot, so the caller hears once even if both a failure and a
        // close arrive. The result is true in either case: it tells the caller to go on, not that
        // the ad was watched.
        if (auto callback = std::exchange(slot->onInterSuccess, {}))
            Queue([callback] { callback(true); });
    };
    FullScreenContentCallbacks callbacks;
    callbacks.opened = [post, this] {
        post([this] {
            Log(Interstitial, "Interstitial ad opening.");
            Log(Interstitial, "OnAdOpened...");
        });
    };
    callbacks.closed = [post, this, finish] {
        post([this, finish] {
            Log(Interstitial, "Interstitial ad closed.");
            Log(Interstitial, "OnAdClosed.");
            Engine::Time::SetTimeScale(1);
            finish();
            RequestInterstitial();
        });
    };
    callbacks.impression = [post, this] {
        post([this] {
            Log(Interstitial, "Interstitial ad recorded an impression.");
            Engine::Time::SetTimeScale(1);
            // Starts loading the next ad while this one is on screen. If that request is still
            // pending at the close, the request made there is dropped.
            RequestInterstitial();
        });
    };
    callbacks.clicked = [post, this] {
        post([this] { Log(Interstitial, "Interstitial ad recorded a click."); });
    };
    callbacks.failedToShow = [post, this, finish](const AdError& e) {
        post([this, finish, e] {
            Log(Interstitial, "Interstitial ad failed to show with error: " + e.message);
            finish();
        });
    };
    callbacks.paid = [post, this](const AdValue& value) {
        post([this, value] { Log(Interstitial, PaidLine("Interstitial ad received a paid event.", value)); });
    };
    ad->SetCallbacks(std::move(callbacks));
}

// Not a pure query: when no ad can be shown, it also requests one, so polling it keeps the format
// loading. The pending flag stops repeated calls from piling up requests.
bool AdsAdmob::HasInter() {
    if (!config || config->isBlockAds)
        return false;
    if (inter && inter->CanShowAd())
        return true;
    RequestInterstitial();
    return false;
}

void AdsAdmob::ShowInterstitial(std::function<void(bool)> callback) {
    // Blocked ads are the one case that reports false, and the callback runs directly, before this
    // call returns.
    if (config && config->isBlockAds) {
        if (callback)
            callback(false);
        return;
    }
    if (HasInter()) {
        // HasInter returned true, so `inter` is set, and `interSlot` was set together with it. The
        // callback is stored before Show so that a close or a failure finds it.
        interSlot->onInterSuccess = std::move(callback);
        Log(Interstitial, "Show start..");
        inter->Show();
    } else {
        Log(Interstitial, "Show failed: ad not ready. Invoke callback.");
        // A missing ad must not hold the caller up: it gets true at once, the same value as after
        // a closed ad, but directly instead of through the queue.
        if (callback)
            callback(true);
        RequestInterstitial();
    }
}

// ---- rewarded video ----

void AdsAdmob::DoRequestReward() {
    Log(RewardedVideo, "Request starting...");
    Poster post = MakePoster();
    sdk->Load(AdFormat::Rewarded, config->RewardVideoID(), CreateAdRequest(),
              [post, this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                  post([this, ad, error] { OnRewardLoaded(ad, error); });
              });
}

void AdsAdmob::OnRewardLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (error || !ad) {
        if (error) {
            Log(RewardedVideo, "Rewarded ad failed to load with error: " + error->message);
            PlainError("RewardedVideoOnAdFailedToLoad: " + error->message);
        } else {
            Log(RewardedVideo, "Rewarded ad failed to load.");
        }
        // As for interstitials: an answer without an ad must not leave the format pending forever.
        isRequestingRewardVideo = false;
        if (config->requestOnLoadFailed) {
            ++retryRewardItem;
            RequestRewardVideo();
        }
        return;
    }
    Log(RewardedVideo, "Rewarded ad loaded.");
    Log(RewardedVideo, "OnAdLoaded.");
    retryRewardItem = 0;
    isRequestingRewardVideo = false;
    Queue([this] { OnRewardAdLoaded.Invoke(); });
    // As with interstitials, the slot ties the reward and close callbacks to this ad, so an ad
    // loaded later cannot take them over.
    auto slot = std::make_shared<RewardSlot>();
    rewardVideo = ad;
    rewardSlot = slot;

    Poster post = MakePoster();
    // Shared by the close and the failed show, so the caller's close callback runs once in both
    // cases. With a reward granted first, the success callback has already left the slot and is
    // not affected by the clearing.
    auto close = [this, slot] {
        slot->onRewardSuccess = {}; // a reward that never came is not granted after the close
        if (auto callback = std::exchange(slot->onRewardClose, {}))
            Queue(callback);
    };
    FullScreenContentCallbacks callbacks;
    callbacks.opened = [post, this] {
        post([this] {
            Log(RewardedVideo, "Rewarded ad opening.");
            Log(RewardedVideo, "OnAdOpening...");
            Plain("Here OnRewardOpening");
        });
    };
    callbacks.closed = [post, this, close] {
        post([this, close] {
            Log(RewardedVideo, "Rewarded ad closed.");
            Log(RewardedVideo, "OnAdClosed.");
            Plain("Here OnRewardClosed");
            close();
            // The next video is requested only after this one has closed or failed to show, not at
            // the impression as for interstitials.
            RequestRewardVideo();
        });
    };
    callbacks.impression = [post, this] {
        post([this] { Log(RewardedVideo, "Rewarded ad recorded an impression."); });
    };
    callbacks.clicked = [post, this] {
        post([this] { Log(RewardedVideo, "Rewarded ad recorded a click."); });
    };
    callbacks.failedToShow = [post, this, close](const AdError& e) {
        post([this, close, e] {
            LogError(RewardedVideo, "OnAdFailedToShow: " + e.message + ".");
            Plain("Here OnRewardFailedToShow");
            Log(RewardedVideo, "Rewarded ad failed to show with error: " + e.message);
            close();
            RequestRewardVideo();
        });
    };
    callbacks.paid = [post, this](const AdValue& value) {
        post([this, value] { Log(RewardedVideo, PaidLine("Rewarded ad received a paid event.", value)); });
    };
    ad->SetCallbacks(std::move(callbacks));
}

// Like HasInter, it requests a video when none can be shown.
bool AdsAdmob::HasRewardVideo() {
    if (!config || config->isBlockAds)
        return false;
    if (rewardVideo && rewardVideo->CanShowAd())
        return true;
    RequestRewardVideo();
    return false;
}

void AdsAdmob::ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed) {
    // With ads blocked the reward is granted without a video: `onSuccess` runs at once and
    // `onClosed` is not called.
    if (config && config->isBlockAds) {
        if (onSuccess)
            onSuccess();
        Plain("Here 1");
        return;
    }
    if (HasRewardVideo()) {
        rewardSlot->onRewardSuccess = std::move(onSuccess);
        rewardSlot->onRewardClose = std::move(onClosed);
        Log(RewardedVideo, "Show start...");
        Poster post = MakePoster();
        // The reward callback keeps this ad's slot rather than reading the member, which may point
        // to another ad's slot by the time the reward arrives.
        std::shared_ptr<RewardSlot> slot = rewardSlot;
        rewardVideo->Show([post, this, slot](const Platform::Ads::Reward& reward) {
            post([this, slot, reward] {
                Log(RewardedVideo, "Rewarded ad granted a reward: " + Number(reward.amount));
                Log(RewardedVideo, "OnEarnedReward successfully.");
                // Taken out of the slot before it is queued, so a repeated reward event grants
                // nothing more. `onClosed` stays in the slot and follows at the close, so a video
                // watched to the end leads to both callbacks.
                if (auto callback = std::exchange(slot->onRewardSuccess, {}))
                    Queue(callback);
                Plain("Here OnRewardEarnedReward");
            });
        });
    } else {
        Log(RewardedVideo, "Show failed: ad not ready. Invoke onClosed callback.");
        // Only the close callback runs here, so a caller that waits for the video is released
        // without a reward.
        if (onClosed)
            onClosed();
        RequestRewardVideo();
    }
}

// ---- app-open ad ----

void AdsAdmob::LoadAppOpenAd() {
    // Only one app-open ad is held: the old one is destroyed before the next is requested, and
    // IsAOAAvailable is false until the new one arrives. This load skips FormatRequest, so it has
    // no delay, pending flag or retry counter.
    if (appOpenAd)
        appOpenAd->Destroy();
    appOpenAd.reset();
    Plain("Loading the app open ad.");
    Poster post = MakePoster();
    sdk->Load(AdFormat::AppOpen, config->AOAID(), CreateAdRequest(),
              [post, this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                  post([this, ad, error] { OnAppOpenLoaded(ad, error); });
              });
}

void AdsAdmob::OnAppOpenLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (!ad || error) {
        PlainError("app open ad failed to load an ad with error : " +
                   (error ? error->ToString() : std::string("no ad")));
        // `appOpenAd` was emptied before the load, so after a failure it stays empty until
        // LoadAppOpenAd runs again.
        return;
    }
    Plain("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
    appOpenAd = ad;
    Poster post = MakePoster();
    FullScreenContentCallbacks callbacks;
    callbacks.paid = [post](const AdValue& value) {
        post([value] {
            Plain("App open ad paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".");
        });
    };
    callbacks.impression = [post] { post([] { Plain("App open ad recorded an impression."); }); };
    callbacks.clicked = [post] { post([] { Plain("App open ad was clicked."); }); };
    callbacks.opened = [post] { post([] { Plain("App open ad full screen content opened."); }); };
    callbacks.closed = [post, this] {
        post([this] {
            Plain("App open ad full screen content closed.");
            // Queued before the reload, with a copy of the callback, so the member keeps its value
            // until the next ShowAppOpenAd replaces it.
            Queue(onAOASuccess);
            LoadAppOpenAd();
        });
    };
    callbacks.failedToShow = [post](const AdError& e) {
        post([e] {
            PlainError("App open ad failed to open full screen content with error : " + e.ToString());
        });
    };
    ad->SetCallbacks(std::move(callbacks));
}

bool AdsAdmob::IsAOAAvailable() const {
    return appOpenAd && appOpenAd->CanShowAd();
}

void AdsAdmob::ShowAppOpenAd(std::function<void()> onSuccess, std::function<void()> onClosed) {
    // Stored before the availability check, so a call made with no ad ready still replaces the
    // callbacks of an earlier one.
    onAOASuccess = std::move(onSuccess);
    onAOAFailed = std::move(onClosed);
    if (!IsAOAAvailable()) {
        PlainError("App open ad is not ready yet.");
        return;
    }
    Plain("Showing app open ad.");
    appOpenAd->Show();
}

void AdsAdmob::HandleAdPaidEvent(const AdValue& args, const std::string& unitID) {
    Analytics::GAManager* ga = Analytics::GAManager::Instance();
    // Without an analytics manager the event is silently dropped.
    if (!ga)
        return;
    std::string network;
    if (rewardVideo)
        network = rewardVideo->GetResponseInfo().adapterClassName;
    // The value is sent in millionths of the currency unit, unconverted: 1500000 with "USD" means
    // 1.5 dollars.
    ga->LogEvent("paid_ad_impression", {{"valuemicros", static_cast<std::int64_t>(args.valueMicros)},
                                        {"currency", args.currencyCode},
                                        {"precision", static_cast<int>(args.precision)},
                                        {"adunitid", unitID},
                                        {"network", network}});
}

} // namespace QFX::Ads
