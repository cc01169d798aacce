/*
 * Keeps one dialog object, built on first use and carried across scene loads, that counts down and
 * then runs a stored callback once. OpenDialog stores the callback, shows the dialog and starts
 * the timer, whose OnDone hides the dialog and calls the callback. The run button takes that same
 * path early by stopping the timer with true, while the close button drops the callback and stops
 * it with false. Open and Close only change what is visible: they leave the timer and the callback
 * alone.
 */
#include "QFXLib/NET/RewardInterstitialPopup/RewardInterstitialPopup.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Manager.h"
#include "Engine/Tween/Shortcuts.h"

ENGINE_COMPONENT(QFX::Ads::RewardInterstitialPopup, "RewardInterstitialPopup");

namespace QFX::Ads {

namespace {
Engine::Ref<RewardInterstitialPopup> instance;
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);
} // namespace

RewardInterstitialPopup* RewardInterstitialPopup::Instance() {
    (void)resetRegistered;
    if (!instance) {
        Engine::GameObject* object = Engine::ObjectLoader::Instantiate(AssetName);
        auto* popup = object ? object->GetComponent<RewardInterstitialPopup>() : nullptr;
        // Nothing is stored on failure, so the next call tries to build again; an object without
        // the component is destroyed, not left in the scene.
        if (!popup) {
            Engine::Log::Error(std::string("[RewardInter] the dialog '") + AssetName +
                               "' could not be built");
            if (object)
                Engine::GameObject::Destroy(object);
            return nullptr;
        }
        Engine::GameObject::DontDestroyOnLoad(object);
        instance = popup;
        popup->Setup();
    }
    return instance.Get();
}

void RewardInterstitialPopup::Setup() {
    if (blockArea)
        blockArea->SetActive(false);
    if (dialog)
        dialog->SetActive(false);
    if (closeBtn)
        closeBtn->onClick += Engine::MakeCallback(this, &RewardInterstitialPopup::Callback_OnClickCloseBtn);
    if (runAdsBtn)
        runAdsBtn->onClick += Engine::MakeCallback(this, &RewardInterstitialPopup::Callback_OnClickRunAdsBtn);
    timer = std::make_unique<QFX::Common::Timer>(this);
    timer->OnTimeChange = Engine::MakeCallback(this, &RewardInterstitialPopup::Event_OnTimeChange);
    timer->OnDone = Engine::Callback<>([this] {
        // The dialog is hidden and the callback taken out before it runs, so a callback that opens
        // the dialog again does not have its new state undone here.
        Close();
        if (auto show = std::exchange(onShowAds, nullptr))
            show();
    });
}

void RewardInterstitialPopup::OnDestroy() {
    if (closeBtn)
        closeBtn->onClick -= Engine::MakeCallback(this, &RewardInterstitialPopup::Callback_OnClickCloseBtn);
    if (runAdsBtn)
        runAdsBtn->onClick -= Engine::MakeCallback(this, &RewardInterstitialPopup::Callback_OnClickRunAdsBtn);
    timer.reset();
    // Clears the shared reference only if it is this object, so destroying another copy leaves it
    // in place.
    if (instance.Get() == this)
        instance.Reset();
}

void RewardInterstitialPopup::OpenDialog(std::function<void()> callback, const std::string& bannerName) {
    onShowAds = std::move(callback);
    Open(bannerName);
    timer->Start(CountdownSeconds, true);
}

void RewardInterstitialPopup::Open(const std::string& bannerName) {
    if (blockArea)
        blockArea->SetActive(true);
    if (dialog)
        dialog->SetActive(true);
    if (bannerTrans) {
        bannerTrans->GetGameObject()->SetActive(true);
        for (int i = 0; i < bannerTrans->ChildCount(); ++i) {
            Engine::GameObject* banner = bannerTrans->GetChild(i)->GetGameObject();
            // Shows just the children named bannerName; with no match all banners are hidden and
            // the dialog opens without one.
            banner->SetActive(banner->Name() == bannerName);
        }
    }
    if (dialog) {
        Engine::Transform* t = dialog->GetTransform();
        // A pop-in from an earlier opening may still be running and would go on writing the scale
        // set below.
        Engine::Tween::Manager::Default().Kill(t);
        t->SetLocalScale({0.7f, 0.7f, 1});
        Engine::Tween::Scale(t, {1, 1, 1}, 0.2f).SetEase(Engine::Tween::Ease::OutBack).SetUpdate(true);
    }
}

void RewardInterstitialPopup::Close() {
    if (blockArea)
        blockArea->SetActive(false);
    if (dialog)
        dialog->SetActive(false);
    if (bannerTrans)
        bannerTrans->GetGameObject()->SetActive(false);
}

void RewardInterstitialPopup::Event_OnTimeChange(int t) {
    if (runAdsText)
        runAdsText->text = "Video starting in " + std::to_string(t) + "...";
}

void RewardInterstitialPopup::Callback_OnClickCloseBtn() {
    Close();
    // Cleared before the timer stops, so even an OnDone raised from here on would find no callback
    // to run.
    onShowAds = nullptr;
    timer->Stop(false);
}

void RewardInterstitialPopup::Callback_OnClickRunAdsBtn() {
    Close();
    timer->Stop(true);
}

} // namespace QFX::Ads
