#pragma once
// The one object through which the app asks for ads: banner, interstitial and rewarded video. It
// decides whether an interstitial may be shown now (a minimum gap after every full-screen ad), and
// it owns the log line format of every advertising class.
//
// NOT BUILT YET: the two ad channels (the AdMob adapter and the house-ads manager) do not exist in
// this build. Until they land, both answer that no ad is available: HasInters and HasRewardVideo are
// false, ShowInterstitial calls its callback with false at once, ShowRewardVideo calls onClosed at
// once, and the banner calls do nothing. Callers therefore run their "no ad" path, which is a real
// path of the app (no network, no fill).

#include "Engine/Core/Callback.h"
#include "Engine/Scene/Component.h"

#include <functional>
#include <string_view>

namespace QFX::Ads {

class AdsManager : public Engine::Component {
public:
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
    float GetBannerHeight() const { return 0; }
    // The next interstitial waits `time` seconds of game clock from now (replaces the old value).
    void AddNextTimeInter(float time);

    void Event_OnRewardAvailable();

    // "<color=green>Ads log [title]:</color> msg", only when enableLog.
    static void Log(std::string_view title, std::string_view msg, bool enableLog);
    // "<color=red>Ads log [title]:</color> msg", always.
    static void LogError(std::string_view title, std::string_view msg);

    std::string_view TypeName() const override { return "AdsManager"; }

protected:
    void OnDestroy() override;

private:
    // Whether the gap after the last full-screen ad is over.
    bool GapOver() const;
};

} // namespace QFX::Ads
