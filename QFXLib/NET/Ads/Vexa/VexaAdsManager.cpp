/*
 * Runs the house-ad channel, from fetching ads to showing them. Setup loads a default ad cached on
 * disk, then obtains a push token, which leads to the device update, the ad list and the asset
 * downloads, in that order. The first ad to finish downloading marks the channel as able and is
 * saved as the default for a later run. Showing picks a random finished ad, or else the default,
 * and hands it to a view built on first use. Flags keep the requests from overlapping, so the show
 * methods can ask for the chain again whenever they lack a server ad.
 */
#include "QFXLib/NET/Ads/Vexa/VexaAdsManager.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Storage/SettingsStore.h"
#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/Common/FileLib.h"
#include "QFXLib/Common/RandomMaster.h"
#include "QFXLib/NET/Ads/Vexa/ConstValue.h"
#include "QFXLib/NET/Ads/Vexa/Format/InterstitialsAdsFormat.h"
#include "QFXLib/NET/Ads/Vexa/Format/VideoRewardAdsFormat.h"
#include "QFXLib/NET/Ads/Vexa/LinkOpener.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsNetworking.h"
#include "QFXLib/NET/AnalyticsLib/FCM/PushMessageManager.h"

ENGINE_COMPONENT(QFX::Ads::VexaAdsManager, "VexaAdsManager");

namespace QFX::Ads {

using Common::FileLib;

void VexaAdsManager::Log(const std::string& msg) const {
    auto config = Config();
    AdsManager::Log(ConstValue::VexaAds, msg, config && config->enableLog);
}

// The default ad does not count here: this turns true only after a downloaded ad has reported
// itself able, and only while the channel is not blocked.
bool VexaAdsManager::HasAdsFromServer() const {
    auto config = Config();
    return config && !config->isBlockAds && isAdsAssetsAble;
}

// The link opener is installed before any early return, so the parental gate has its way out even
// when the channel has no config or is blocked.
void VexaAdsManager::Setup() {
    LinkOpener::Install();
    auto config = Config();
    if (!config) {
        Engine::Log::Warning("Not found: Vexa Ads config");
        return;
    }
    if (config->isBlockAds)
        return;
    VexaAdsNetworking::SetManager(this);
    Log(VexaAdsNetworking::IsSendTracking() ? "Send data to VEXA server" : "Not send data to VEXA server");
    // Loaded before the server and token checks, both of which can end Setup, so a run that stops
    // at either can still show the default ad.
    LoadDefaultAssets();
    if (config->URL().empty()) {
        Log(std::string("No house-ads server: the setting \"") + VexaAdsConfig::ServerUrlKey +
            "\" is empty, so only a default ad can be shown");
        return;
    }
    Log("Getting token ...");
    auto* push = QFX::Messaging::PushMessageManager::Instance();
    if (!push) {
        AdsManager::LogError(ConstValue::VexaAds,
                             "no push-messaging token in this run: house ads stay with the default ad");
        return;
    }
    // The token may arrive after this component is destroyed. The callback therefore holds a Ref,
    // which it can test, rather than a bare this.
    Engine::Ref<VexaAdsManager> self(this);
    push->CheckAndGetToken([self](const std::string& token) {
        if (!self)
            return;
        // The token goes to the server in the device record; in the log only its length.
        self->Log("Get token success: (" + std::to_string(token.size()) + " characters)");
        VexaAdsNetworking::SetPushToken(token);
        self->RequestInforAndDownloadAdsAssets();
    });
}

void VexaAdsManager::OnDestroy() {
    // The views are canvases of their own at the root of the scene; they go with the channel.
    if (interAds)
        Engine::GameObject::Destroy(interAds->GetGameObject());
    if (videoRewardAds)
        Engine::GameObject::Destroy(videoRewardAds->GetGameObject());
    SafeCallBack::OnDestroy();
}

// ---- the default ad ----

void VexaAdsManager::LoadDefaultAssets() {
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    // A cached file that does not decode is deleted, so the next complete ad writes it again.
    std::shared_ptr<Engine::Sprite> icon, banner;
    // Icon and banner are handled separately: one broken file is deleted without touching the
    // other, and the checks carry on so that the log names each missing piece.
    if (auto bytes = FileLib::LoadFileOnDisk(ConstValue::DefaultIconPath)) {
        icon = FileLib::ConvertBytesToSprite(*bytes, ConstValue::DefaultIconPath);
        if (!icon)
            FileLib::DeleteFile(ConstValue::DefaultIconPath);
    }
    if (auto bytes = FileLib::LoadFileOnDisk(ConstValue::DefaultBannerPath)) {
        banner = FileLib::ConvertBytesToSprite(*bytes, ConstValue::DefaultBannerPath);
        if (!banner)
            FileLib::DeleteFile(ConstValue::DefaultBannerPath);
    }
    const std::string videoPath = FileLib::ConvertShortPathToFullPath(ConstValue::DefaultVideoClipPath);
    bool video = FileLib::CheckFileOnDisk(ConstValue::DefaultVideoClipPath);
    // The video is not decoded here, so the presence of the file is backed by a check that it
    // looks like a video. A file that fails is deleted and counts as missing.
    if (video && !FileLib::LooksLikeVideo(videoPath)) {
        FileLib::DeleteFile(ConstValue::DefaultVideoClipPath);
        video = false;
    }
    const bool title = store.HasKey(ConstValue::DefaultTitleKey);
    const bool url = store.HasKey(ConstValue::DefaultUrlGameKey);
    if (!icon)
        Log("Load default asset fail: Icon");
    if (!banner)
        Log("Load default asset fail: Banner");
    if (!video)
        Log("Load default asset fail: Video");
    if (!title)
        Log("Load default asset fail: Title");
    if (!url) {
        Log("Load default asset fail: Url install");
        return;
    }
    // The default ad is all or nothing: icon, banner, video, title and store address must all be
    // there. With four of the five, defaultAssets stays unset and isDefaultAssetsAble is not
    // raised.
    if (!icon || !banner || !video || !title)
        return;
    defaultAssets =
        std::make_shared<AdAsset>(icon, banner, videoPath, store.GetString(ConstValue::DefaultTitleKey),
                                  store.GetString(ConstValue::DefaultUrlGameKey));
    isDefaultAssetsAble = true;
    Log("Load default asset success");
}

// Saves a finished ad as the default on disk and in the settings store. The defaultAssets object
// in memory is not replaced; LoadDefaultAssets, called from Setup, is what reads the saved copy.
// Order is the ad's index in the list, from which its video file's path is found.
void VexaAdsManager::OverrideDefaultAssets(const AdAsset& adAsset, int order) {
    Log("Override default assets");
    bool anyComplete = false;
    for (const auto& a : listAdAssets)
        anyComplete = anyComplete || (a && a->Able());
    // Checked before the first write, so an ad without an icon or banner leaves the earlier
    // default as it was.
    if (!anyComplete || !adAsset.Icon() || !adAsset.Banner())
        return;
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    store.SetString(ConstValue::DefaultTitleKey, adAsset.NameGame());
    store.SetString(ConstValue::DefaultUrlGameKey, adAsset.UrlGame());
    FileLib::SaveFileOnDisk(ConstValue::DefaultIconPath, FileLib::ConvertSpriteToBytes(*adAsset.Icon()));
    FileLib::SaveFileOnDisk(ConstValue::DefaultBannerPath, FileLib::ConvertSpriteToBytes(*adAsset.Banner()));
    if (FileLib::CheckFileOnDisk(ConstValue::DefaultVideoClipPath))
        FileLib::DeleteFile(ConstValue::DefaultVideoClipPath);
    FileLib::CopyFile(ConstValue::GetVideoClipShortPath(order), ConstValue::DefaultVideoClipPath);
}

// ---- the ad list and the downloads ----

void VexaAdsManager::RequestInforAndDownloadAdsAssets() {
    // The list is fetched once per manager. After that, further calls go straight to the assets,
    // where RequestAdsAssets has its own guards.
    if (isInforAdsAble) {
        RequestAdsAssets();
        return;
    }
    RequestAdsInfor([this] { RequestAdsAssets(); });
}

// Two requests in a row: the device update, then the ad list. OnComplete runs only when both
// succeed and the answer parses. A call made while a request is running, or once the list is
// there, returns at once and its OnComplete is dropped.
void VexaAdsManager::RequestAdsInfor(std::function<void()> OnComplete) {
    if (isRequestingInfor || isInforAdsAble)
        return;
    Log("Updating user data ...");
    isRequestingInfor = true;
    auto config = Config();
    Engine::Ref<VexaAdsManager> self(this);
    VexaAdsNetworking::Init(
        this, config && config->enableLog, [self, OnComplete](bool success, const std::string& text) {
            if (!self)
                return;
            if (!success) {
                self->Log("Updating user data fail: " + text);
                // Clearing the flag on failure lets a later call start the chain again; nothing
                // here retries by itself.
                self->isRequestingInfor = false;
                return;
            }
            self->Log("Updated user data => Requesting ads infor");
            VexaAdsNetworking::PostData(
                ConstValue::AdGet, [self, OnComplete](bool ok, const std::string& answer) {
                    if (!self)
                        return;
                    std::string error;
                    std::optional<AdGetData> parsed;
                    // An answer that does not parse is treated like a failed request. The error
                    // text is then filled by the parser, while for a failed request it stays empty
                    // and the answer itself is logged.
                    if (ok && !(parsed = AdGetData::Parse(answer, error)))
                        ok = false;
                    if (!ok) {
                        self->Log("Requesting ads infor fail: " + (error.empty() ? answer : error));
                        self->isRequestingInfor = false;
                        return;
                    }
                    self->Log("Requested ads infor");
                    self->isInforAdsAble = true;
                    // Must be stored before OnComplete runs, because that leads to
                    // RequestAdsAssets, which returns at once when adsStats is empty.
                    self->adsStats = std::move(parsed);
                    if (OnComplete)
                        OnComplete();
                });
        });
}

void VexaAdsManager::RequestAdsAssets() {
    if (isRequestingAdsAssets || isAdsAssetsAble || !adsStats)
        return;
    Log("Requesting ads assets ...");
    isRequestingAdsAssets = true;
    // One slot per entry in the server's list. The index ties three things together: the entry,
    // its AdAsset and its video file, so slot 2 uses data[2] and GetVideoClipShortPath(2).
    if (listAdAssets.empty())
        listAdAssets.resize(adsStats->data.size());
    auto config = Config();
    const bool enableLog = config && config->enableLog;
    for (std::size_t n = 0; n < listAdAssets.size(); ++n) {
        if (!listAdAssets[n]) {
            listAdAssets[n] = std::make_shared<AdAsset>(
                adsStats->data[n], ConstValue::GetVideoClipShortPath(static_cast<int>(n)), this, enableLog);
            const int order = static_cast<int>(n);
            listAdAssets[n]->OnAble = [this, order] {
                Log("Request ads assets success: " + std::to_string(order));
                // Only the first ad to become able goes further. If ad 2 finishes before ad 0, ad
                // 2 is offered as the saved default and the listeners are told once; ad 0 is
                // merely logged, though GetAdAsset can pick it from then on.
                if (isAdsAssetsAble)
                    return;
                isAdsAssetsAble = true;
                // The flag is already set when the listeners run, so one that asks
                // HasAdsFromServer sees the new state.
                OverrideDefaultAssets(*listAdAssets[static_cast<std::size_t>(order)], order);
                if (!updateAdsAssets.Empty())
                    updateAdsAssets.Invoke();
            };
        }
        if (!listAdAssets[n]->IsDownloading())
            listAdAssets[n]->RequestDownload();
    }
}

// ---- showing ----

std::shared_ptr<AdAsset> VexaAdsManager::GetAdAsset() {
    // Collects the indices of finished ads and draws one. With slots 0 and 2 able out of three,
    // ready is {0, 2} and the drawn value is itself the slot number. With none able it falls back
    // to the default ad, which may be null.
    if (isAdsAssetsAble) {
        std::vector<int> ready;
        for (std::size_t i = 0; i < listAdAssets.size(); ++i)
            if (listAdAssets[i] && listAdAssets[i]->Able())
                ready.push_back(static_cast<int>(i));
        if (!ready.empty())
            return listAdAssets[static_cast<std::size_t>(Common::RandomMaster::RandomInList(ready))];
    }
    return GetDefaultAssetIfHas();
}

std::shared_ptr<AdAsset> VexaAdsManager::GetDefaultAssetIfHas() {
    if (isDefaultAssetsAble) {
        // Falling back to the default means no server ad was ready, so this also takes the chance
        // to start the requests again; their guards ignore it if they are already under way.
        RequestInforAndDownloadAdsAssets();
        return defaultAssets;
    }
    return nullptr;
}

// Measured on the first call and kept, so a later change of screen size does not alter the choice
// of view. A 1080 by 1920 screen is portrait; a square one counts as landscape, as does a run
// without a runtime, through the 1920 by 1080 fallback.
bool VexaAdsManager::IsPortrait() {
    if (!portrait) {
        Engine::Vector2 size{1920, 1080};
        if (Engine::Runtime::Exists())
            size = Engine::Runtime::Current().GetBackend().ScreenSize();
        portrait = size.x < size.y;
    }
    return *portrait;
}

// Builds the interstitial view on first use. A failed build leaves interAds null and destroys any
// half-usable object, so the next call tries again instead of reusing it.
Format::InterstitialsAdsFormat* VexaAdsManager::InterAds() {
    if (!interAds) {
        Engine::GameObject* object =
            Engine::ObjectLoader::Instantiate(IsPortrait() ? InterPortrait : InterLandscape);
        interAds = object ? object->GetComponent<Format::InterstitialsAdsFormat>() : nullptr;
        if (!interAds) {
            AdsManager::LogError(ConstValue::Interstitial, "the house interstitial view could not be built");
            if (object)
                Engine::GameObject::Destroy(object);
        } else {
            // The view outlives scene changes, which is why OnDestroy has to remove it explicitly.
            // It stays inactive until it is shown.
            Engine::GameObject::DontDestroyOnLoad(object);
            object->SetActive(false);
        }
    }
    return interAds.Get();
}

// Follows the same steps as InterAds with the video layouts. The object is only built and hidden
// here; its buttons and timer are set up by its first Show.
Format::VideoRewardAdsFormat* VexaAdsManager::VideoRewardAds() {
    if (!videoRewardAds) {
        Engine::GameObject* object =
            Engine::ObjectLoader::Instantiate(IsPortrait() ? VideoPortrait : VideoLandscape);
        videoRewardAds = object ? object->GetComponent<Format::VideoRewardAdsFormat>() : nullptr;
        if (!videoRewardAds) {
            AdsManager::LogError(ConstValue::RewardVideo, "the house rewarded view could not be built");
            if (object)
                Engine::GameObject::Destroy(object);
        } else {
            Engine::GameObject::DontDestroyOnLoad(object);
            object->SetActive(false);
        }
    }
    return videoRewardAds.Get();
}

// The return value says whether a view was shown, while the callback gets true once the ad has
// finished. When nothing can be shown, the callback gets false before this method returns, so
// callers must be ready for it to run inside the call.
bool VexaAdsManager::ShowInterstitial(std::function<void(bool)> onShowAdFinished) {
    auto config = Config();
    if (!config || config->isBlockAds) {
        if (onShowAdFinished)
            onShowAdFinished(false);
        return false;
    }
    auto asset = GetAdAsset();
    Format::InterstitialsAdsFormat* view = asset ? InterAds() : nullptr;
    if (!asset || !view) {
        AdsManager::Log(ConstValue::Interstitial, "Show failed: ad not ready. Invoke callback.",
                        config->enableLog);
        if (onShowAdFinished)
            onShowAdFinished(false);
        // Asked for after reporting the failure, so that a later show may find an ad ready.
        RequestInforAndDownloadAdsAssets();
        return false;
    }
    AdsManager::Log(ConstValue::Interstitial, "Show start..", config->enableLog);
    view->Show(asset, [onShowAdFinished] {
        if (onShowAdFinished)
            onShowAdFinished(true);
    });
    return true;
}

// A false return means no ad was shown, not that no reward was given: with the channel off or
// without a config, onSuccess has already run. When no ad or view is ready, only onClosed runs.
bool VexaAdsManager::ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed) {
    auto config = Config();
    if (!config || config->isBlockAds) {
        // A channel switched off grants the reward without an ad.
        if (onSuccess)
            onSuccess();
        return false;
    }
    auto asset = GetAdAsset();
    Format::VideoRewardAdsFormat* view = asset ? VideoRewardAds() : nullptr;
    if (!asset || !view) {
        AdsManager::Log(ConstValue::RewardVideo, "Show failed: ad not ready. Invoke onClosed callback.",
                        config->enableLog);
        if (onClosed)
            onClosed();
        RequestInforAndDownloadAdsAssets();
        return false;
    }
    AdsManager::Log(ConstValue::RewardVideo, "Show start...", config->enableLog);
    view->Show(asset, [onSuccess, onClosed](bool earned) {
        // An earned reward calls onSuccess first and onClosed after it; stopping early calls
        // onClosed alone. Code in onClosed can therefore rely on the reward having been granted
        // already.
        if (earned && onSuccess)
            onSuccess();
        if (onClosed)
            onClosed();
    });
    return true;
}

} // namespace QFX::Ads
