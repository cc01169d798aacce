/*
 * Gives the full-screen ad views their common behaviour: holding the game, reporting, fading and
 * opening the store. PauseGame and ResumeGame work as a pair around the paused flag and the saved
 * time scale. A derived view sets urlGame before a tap can reach Callback_OpenStore.
 */
#include "QFXLib/NET/Ads/Vexa/Format/AdsFormatBase.h"

#include "Engine/Audio/AudioSource.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Storage/SettingsStore.h"
#include "Engine/Tween/Shortcuts.h"
#include "Platform/Ads/ParentalGate.h"
#include "QFXLib/NET/Ads/Vexa/AdAsset.h"
#include "QFXLib/NET/Ads/Vexa/ConstValue.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsNetworking.h"
#include "QFXLib/NET/AnalyticsLib/GA/GAManager.h"

namespace QFX::Ads::Format {

// The guard protects the saved scale: a second pause would store the 0 set by the first, and
// resuming would then leave the game frozen.
void AdsFormatBase::PauseGame() {
    if (paused)
        return;
    paused = true;
    currentTimeScale = Engine::Time::TimeScale();
    Engine::Time::SetTimeScale(0);
    Engine::AudioSource::PauseAll();
}

// Does nothing without a matching pause, so a view can call it both on closing and on destruction.
// It restores the scale found at the pause, which need not be 1.
void AdsFormatBase::ResumeGame() {
    if (!paused)
        return;
    paused = false;
    Engine::Time::SetTimeScale(currentTimeScale);
    Engine::AudioSource::ResumeAll();
}

// The flag only picks the analytics event; the server gets the same two commands for both kinds.
void AdsFormatBase::TrackingShowAds(bool isInterAds, std::string_view showPos) {
    if (auto* ga = QFX::Analytics::GAManager::Instance()) {
        if (isInterAds)
            ga->TrackShowInterAds(showPos, ConstValue::VexaAds);
        else
            ga->TrackShowRewardVideoAds(showPos, ConstValue::VexaAds);
    }
    VexaAdsNetworking::PostData(ConstValue::AdImpression, nullptr);
    VexaAdsNetworking::PostData(ConstValue::AdCount, nullptr);
}

void AdsFormatBase::TrackingClickAds(bool isInterAds) {
    if (auto* ga = QFX::Analytics::GAManager::Instance()) {
        if (isInterAds)
            ga->TrackClickInterAds();
        else
            ga->TrackClickVideoRewardAds();
    }
    // The click total lives in the settings store and starts from 0 when the key is not there yet.
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    store.SetInt(ConstValue::ClickVexaAdCountKey, store.GetInt(ConstValue::ClickVexaAdCountKey, 0) + 1);
    VexaAdsNetworking::PostData(ConstValue::AdClick, nullptr);
}

void AdsFormatBase::Callback_OpenStore() {
    Platform::Ads::ParentalGate::LeaveApp(urlGame, "house ad");
}

// Sets the starting alpha at once, then fades from it. While PauseGame holds the time scale at 0,
// a fade needs isUsingUnscaleTime to move at all. Without an image the handle comes back empty.
Engine::Tween::Handle AdsFormatBase::TweenChangeAlphaImage(Engine::UI::Graphic* image, float start, float to,
                                                           float duration, bool isUsingUnscaleTime) {
    if (!image)
        return {};
    image->color.a = start;
    return Engine::Tween::Fade(image, to, duration).SetUpdate(isUsingUnscaleTime);
}

void AdsFormatBase::ShowGame(const AdAsset& asset) {
    if (iconImage)
        iconImage->sprite = asset.Icon();
    if (nameText)
        nameText->text = asset.NameGame();
}

} // namespace QFX::Ads::Format
