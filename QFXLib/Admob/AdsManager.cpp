/*
 * Answers ad requests by choosing between the network adapter and the house channel, under a gap
 * on the game clock and counters kept in the settings store. A show request first asks its Has
 * method, then reads the counters once, applies UseHouseAds and passes the caller's callbacks to
 * the chosen channel; house ads also fill in when the network has nothing loaded. Setup must
 * create both channels before this works, and Instance runs it on the first call. Banners go to
 * the network adapter alone.
 */
#include "QFXLib/Admob/AdsManager.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Storage/SettingsStore.h"
#include "QFXLib/Admob/AdsAdmob.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsManager.h"

#include <string>

ENGINE_COMPONENT(QFX::Ads::AdsManager, "AdsManager");

namespace QFX::Ads {

namespace {
Engine::Ref<AdsManager> instance;
// Dropping the reference on a statics reset makes the next Instance call build a new front.
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);
} // namespace

AdsManager* AdsManager::Instance() {
    (void)resetRegistered;
    if (!instance) {
        Engine::GameObject* object = Engine::GameObject::Create("AdsManager");
        // The reference is stored before Setup runs, so code reached from Setup that calls
        // Instance gets this object and does not create a second one.
        instance = object->AddComponent<AdsManager>();
        instance->Setup();
    }
    return instance.Get();
}

void AdsManager::Setup() {
    Engine::GameObject::DontDestroyOnLoad(gameObject);
    admobControl = gameObject->AddComponent<AdsAdmob>();
    admobControl->Setup();
    vexaAdsControl = gameObject->AddComponent<VexaAdsManager>();
    vexaAdsControl->Setup();
    houseChannel = vexaAdsControl;
    // Without the channel's configuration both gaps stay 0: the adapter then offers no ads anyway.
    if (const AdmobConfig* config = admobControl->Config()) {
        inter_interval = config->inter_interval;
        rv_interval = config->rv_interval;
    }
    admobControl->OnRewardAdLoaded += Engine::MakeCallback(this, &AdsManager::Event_OnRewardAvailable);
}

void AdsManager::OnDestroy() {
    if (admobControl)
        admobControl->OnRewardAdLoaded -= Engine::MakeCallback(this, &AdsManager::Event_OnRewardAvailable);
    // Only the registered front clears the reference; destroying another AdsManager component
    // leaves it in place.
    if (instance.Get() == this)
        instance.Reset();
}

void AdsManager::Preload(Engine::Transform* parent) {
    if (parent)
        GetTransform()->SetParent(parent, true);
}

// The comparison is strict: 30 seconds added at clock 100 give 130, and the gap is not yet over at
// exactly 130.
bool AdsManager::GapOver() const {
    return Engine::Time::TimeSinceStart() > nextTimeInter;
}

// Either source of house ads is enough here, so the default assets can stand in for the network,
// whereas UseHouseAds asks for server ads.
bool AdsManager::HouseAvailable() const {
    if (!houseChannel)
        return false;
    return houseChannel->IsDefaultAssetsAble() || houseChannel->HasAdsFromServer();
}

bool AdsManager::HasInters() {
    if (!GapOver())
        return false;
    if (admobControl && admobControl->HasInter())
        return true;
    return HouseAvailable();
}

// The gap is not asked here: a rewarded video may follow another ad at once, though it delays the
// next interstitial.
bool AdsManager::HasRewardVideo() {
    if (admobControl && admobControl->HasRewardVideo())
        return true;
    return HouseAvailable();
}

bool AdsManager::HasRewardInter() {
    return admobControl && admobControl->HasInter();
}

// Counts 0 and 1 go to the network and 2 to the house, then 3 and 4 to the network and 5 to the
// house. With an adCount of 1 the house ad at 2 uses up the quota, so 5 fails the last test and
// stays with the network.
bool AdsManager::UseHouseAds(bool hasAdsFromServer, int showAdsCount, int clickCount, int showVexaAdsCount,
                             int adCount) {
    return hasAdsFromServer && showAdsCount % 3 == 2 && clickCount == 0 && showVexaAdsCount < adCount;
}

// A key not yet stored reads as 0. The caller uses this one snapshot both for the channel rule and
// for the new counts.
AdsManager::Counters AdsManager::ReadCounters() {
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    Counters c;
    c.showAdsCount = store.GetInt(ShowAdCountKey, 0);
    c.showVexaAdsCount = store.GetInt(ShowVexaAdCountKey, 0);
    c.clickCount = store.GetInt(ClickVexaAdCountKey, 0);
    return c;
}

void AdsManager::ShowHouseInterstitial(std::function<void(bool)> onShowAdFinished, const Counters& counters) {
    if (!houseChannel) {
        if (onShowAdFinished)
            onShowAdFinished(false);
        return;
    }
    // Only a started ad moves the counts and the gap. A snapshot of 2 and 0 is stored as 3 and 1,
    // which turns the rule back to the network.
    if (!houseChannel->ShowInterstitial(std::move(onShowAdFinished)))
        return; // the channel has answered the caller
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    store.SetInt(ShowAdCountKey, counters.showAdsCount + 1);
    store.SetInt(ShowVexaAdCountKey, counters.showVexaAdsCount + 1);
    AddNextTimeInter(inter_interval);
}

void AdsManager::ShowHouseRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed,
                                      const Counters& counters) {
    if (!houseChannel) {
        if (onClosed)
            onClosed();
        return;
    }
    if (!houseChannel->ShowRewardVideo(std::move(onSuccess), std::move(onClosed)))
        return;
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    store.SetInt(ShowAdCountKey, counters.showAdsCount + 1);
    store.SetInt(ShowVexaAdCountKey, counters.showVexaAdsCount + 1);
    AddNextTimeInter(rv_interval);
}

void AdsManager::ShowInterstitial(std::function<void(bool)> onShowAdFinished) {
    if (!HasInters()) {
        if (onShowAdFinished)
            onShowAdFinished(false);
        return;
    }
    const Counters counters = ReadCounters();
    const bool house =
        houseChannel && UseHouseAds(houseChannel->HasAdsFromServer(), counters.showAdsCount,
                                    counters.clickCount, counters.showVexaAdsCount, houseChannel->AdCount());
    // House ads also step in when the network has no ad; HasInters has then already found the
    // house channel available.
    if (house || !admobControl || !admobControl->HasInter()) {
        ShowHouseInterstitial(std::move(onShowAdFinished), counters);
        return;
    }
    // Counted and timed before the show, so a callback that runs during the call already meets the
    // new gap. An ad that then fails to show still counts.
    Engine::SettingsStore::Instance().SetInt(ShowAdCountKey, counters.showAdsCount + 1);
    AddNextTimeInter(inter_interval);
    admobControl->ShowInterstitial(std::move(onShowAdFinished));
}

void AdsManager::ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed) {
    if (!HasRewardVideo()) {
        if (onClosed)
            onClosed();
        return;
    }
    const Counters counters = ReadCounters();
    const bool house =
        houseChannel && UseHouseAds(houseChannel->HasAdsFromServer(), counters.showAdsCount,
                                    counters.clickCount, counters.showVexaAdsCount, houseChannel->AdCount());
    if (house || !admobControl || !admobControl->HasRewardVideo()) {
        ShowHouseRewardVideo(std::move(onSuccess), std::move(onClosed), counters);
        return;
    }
    Engine::SettingsStore::Instance().SetInt(ShowAdCountKey, counters.showAdsCount + 1);
    AddNextTimeInter(rv_interval);
    admobControl->ShowRewardVideo(std::move(onSuccess), std::move(onClosed));
}

void AdsManager::ShowBanner() {
    if (admobControl)
        admobControl->ShowBanner();
}

void AdsManager::HideBanner() {
    if (admobControl)
        admobControl->HideBanner();
}

void AdsManager::DestroyBanner() {
    if (admobControl)
        admobControl->DestroyBanner();
}

float AdsManager::GetBannerHeight() const {
    return admobControl ? admobControl->BannerHeight() : 0;
}

void AdsManager::AddNextTimeInter(float time) {
    nextTimeInter = Engine::Time::TimeSinceStart() + time;
}

void AdsManager::Event_OnRewardAvailable() {
    if (!OnRewardAvailable.Empty())
        OnRewardAvailable.Invoke();
}

void AdsManager::Log(std::string_view title, std::string_view msg, bool enableLog) {
    if (!enableLog)
        return;
    Engine::Log::Info("<color=green>Ads log [" + std::string(title) + "]:</color> " + std::string(msg));
}

void AdsManager::LogError(std::string_view title, std::string_view msg) {
    Engine::Log::Error("<color=red>Ads log [" + std::string(title) + "]:</color> " + std::string(msg));
}

} // namespace QFX::Ads
