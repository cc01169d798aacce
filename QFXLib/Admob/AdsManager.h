#pragma once
// The one object through which the app asks for ads: banner, interstitial and rewarded video.
// Behind it stand two channels, the ad-network adapter (AdsAdmob) and the house-ads channel
// (VexaAdsManager). It decides whether an interstitial may be shown now (a minimum gap of game
// clock after every full-screen ad), which channel shows each full-screen ad (every third one is a
// house ad while the server's quota lasts and the player never clicked one), and it owns the log
// line format of every advertising class.

#include "Engine/Core/Callback.h"
#include "Engine/Scene/Component.h"

#include <functional>
#include <string_view>

namespace QFX::Ads {

class AdsAdmob;
class HouseAdsChannel;
class VexaAdsManager;

class AdsManager : public Engine::Component {
public:
    // Keys of the settings store; they survive restarts and are never reset.
    static constexpr const char* ShowAdCountKey = "show_ads_count";
    static constexpr const char* ShowVexaAdCountKey = "show_vexa_ads_count";
    static constexpr const char* ClickVexaAdCountKey = "click_vexa_ads_count";

    // The single instance; the first call creates its persistent object "AdsManager" and sets it up.
    static AdsManager* Instance();

    // Raised whenever a rewarded video has finished loading.
    Engine::Event<> OnRewardAvailable;
    float inter_interval = 0; // seconds of game clock after an interstitial before the next one
    float rv_interval = 0;    // seconds of game clock after a rewarded video before an interstitial
    double nextTimeInter = 0; // no interstitial while the game clock is at or before this

    void Setup();
    // Does nothing; calling it forces the instance to exist.
    void Preload() {}
    // Moves the front's object under `parent` (the ads start-up object keeps it alive that way).
    void Preload(Engine::Transform* parent);

    AdsAdmob* AdmobControl() const { return admobControl; }
    VexaAdsManager* VexaAdsControl() const { return vexaAdsControl; }
    // The house-ads channel the rule asks (the house-ads manager unless replaced).
    void SetHouseChannel(HouseAdsChannel* channel) { houseChannel = channel; }

    bool HasInters();
    bool HasRewardVideo();
    bool HasRewardInter();
    // Exactly one call of onShowAdFinished per request: false at once when nothing can be shown.
    void ShowInterstitial(std::function<void(bool)> onShowAdFinished);
    // onSuccess when the reward was earned; onClosed when the ad is gone or at once when none can be
    // shown. Either may be empty.
    void ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed = {});
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    // Banner height in pixels; 0 while no banner exists.
    float GetBannerHeight() const;
    // The next interstitial waits `time` seconds of game clock from now (replaces the old value).
    void AddNextTimeInter(float time);

    void Event_OnRewardAvailable();

    // The channel rule: whether a full-screen ad goes to the house channel, given the counters read
    // once before the show and the house channel's state.
    static bool UseHouseAds(bool hasAdsFromServer, int showAdsCount, int clickCount, int showVexaAdsCount,
                            int adCount);

    // "<color=green>Ads log [title]:</color> msg", only when enableLog.
    static void Log(std::string_view title, std::string_view msg, bool enableLog);
    // "<color=red>Ads log [title]:</color> msg", always.
    static void LogError(std::string_view title, std::string_view msg);

    std::string_view TypeName() const override { return "AdsManager"; }

protected:
    void OnDestroy() override;

private:
    struct Counters {
        int showAdsCount = 0;
        int showVexaAdsCount = 0;
        int clickCount = 0;
    };
    static Counters ReadCounters();
    bool GapOver() const;
    bool HouseAvailable() const;
    void ShowHouseInterstitial(std::function<void(bool)> onShowAdFinished, const Counters& counters);
    void ShowHouseRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed,
                              const Counters& counters);

    AdsAdmob* admobControl = nullptr;
    VexaAdsManager* vexaAdsControl = nullptr;
    HouseAdsChannel* houseChannel = nullptr;
};

} // namespace QFX::Ads
