#include "QFXLib/Admob/AdsManager.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"

#include <string>

ENGINE_COMPONENT(QFX::Ads::AdsManager, "AdsManager");

namespace QFX::Ads {

namespace {
Engine::Ref<AdsManager> instance;
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);
} // namespace

AdsManager* AdsManager::Instance() {
    (void)resetRegistered;
    if (!instance) {
        Engine::GameObject* object = Engine::GameObject::Create("AdsManager");
        instance = object->AddComponent<AdsManager>();
        instance->Setup();
    }
    return instance.Get();
}

void AdsManager::Setup() {
    Engine::GameObject::DontDestroyOnLoad(gameObject);
    // NOT BUILT YET: here the AdMob adapter is added and set up first, then the house-ads manager,
    // then both intervals are copied from the AdMob configuration and the adapter's reward-loaded
    // event is forwarded to Event_OnRewardAvailable. Without channels the intervals stay 0.
}

void AdsManager::OnDestroy() {
    if (instance.Get() == this)
        instance.Reset();
}

void AdsManager::Preload(Engine::Transform* parent) {
    if (parent)
        GetTransform()->SetParent(parent, true);
}

bool AdsManager::GapOver() const {
    return Engine::Time::TimeSinceStart() > nextTimeInter;
}

bool AdsManager::HasInters() {
    if (!GapOver())
        return false;
    // No channel has an interstitial: see the top of the header.
    return false;
}

bool AdsManager::HasRewardVideo() {
    // No channel has a rewarded video: see the top of the header.
    return false;
}

bool AdsManager::HasRewardInter() {
    return false;
}

void AdsManager::ShowInterstitial(std::function<void(bool)> onShowAdFinished) {
    if (!HasInters()) {
        if (onShowAdFinished)
            onShowAdFinished(false);
        return;
    }
    // Unreachable until a channel can show: HasInters is false without channels. Kept so a request
    // never goes unanswered.
    if (onShowAdFinished)
        onShowAdFinished(false);
}

void AdsManager::ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed) {
    (void)onSuccess;
    if (!HasRewardVideo()) {
        if (onClosed)
            onClosed();
        return;
    }
    if (onClosed)
        onClosed();
}

void AdsManager::ShowBanner() {
    // Forwarded to the AdMob adapter once it exists; no banner until then.
}

void AdsManager::HideBanner() {
    // The adapter holds no banner view yet, so there is nothing to hide.
}

void AdsManager::DestroyBanner() {}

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
