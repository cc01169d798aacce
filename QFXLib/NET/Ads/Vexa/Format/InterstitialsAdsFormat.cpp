/*
 * Runs the interstitial from showing to closing. Show wires the buttons and timer on first use,
 * fills the view from the ad and starts the countdown, whose start callback pauses the game. Only
 * when the countdown is done does isCloseable let Callback_CloseAds through; that call resumes the
 * game, hides the view and runs the caller's completion. The view holds a share of the ad from
 * Show until it closes.
 */
#include "QFXLib/NET/Ads/Vexa/Format/InterstitialsAdsFormat.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Scene/GameObject.h"
#include "QFXLib/NET/Ads/Vexa/AdAsset.h"

ENGINE_COMPONENT(QFX::Ads::Format::InterstitialsAdsFormat, "InterstitialsAdsFormat");

namespace QFX::Ads::Format {

void InterstitialsAdsFormat::Describe(Engine::Fields<InterstitialsAdsFormat>& f) {
    DescribeBase(f);
    f.Field("bannerImage", &InterstitialsAdsFormat::bannerImage);
    f.Field("downloadBtn", &InterstitialsAdsFormat::downloadBtn);
    f.Field("closeBtn", &InterstitialsAdsFormat::closeBtn);
    f.Field("closeText", &InterstitialsAdsFormat::closeText);
    f.Field("closeTimeText", &InterstitialsAdsFormat::closeTimeText);
    f.Field("checkMarkCloseObj", &InterstitialsAdsFormat::checkMarkCloseObj);
    f.Field("closeTextColor", &InterstitialsAdsFormat::closeTextColor);
}

// Runs once, from the first Show. The buttons' handler lists are emptied before adding, so a tap
// runs this view's handler alone.
void InterstitialsAdsFormat::Init() {
    isInit = true;
    if (bannerImage)
        if (auto* button = bannerImage->GetGameObject()->GetComponent<ButtonBase>()) {
            button->onClick.Clear();
            button->onClick += Engine::MakeCallback(this, &InterstitialsAdsFormat::Callback_OpenStore);
        }
    if (downloadBtn) {
        downloadBtn->onClick.Clear();
        downloadBtn->onClick += Engine::MakeCallback(this, &InterstitialsAdsFormat::Callback_OpenStore);
    }
    if (closeBtn) {
        closeBtn->onClick.Clear();
        closeBtn->onClick += Engine::MakeCallback(this, &InterstitialsAdsFormat::Callback_CloseAds);
    }
    closeAdsTimer = std::make_unique<QFX::Common::Timer>(this);
    // Puts the view into its waiting look: close text in its own colour, seconds visible, check
    // mark hidden. The game is paused here rather than in Show, so the pause belongs to the
    // countdown.
    closeAdsTimer->OnStart = Engine::Callback<>([this] {
        PauseGame();
        if (closeText)
            closeText->color = closeTextColor;
        if (closeTimeText)
            closeTimeText->GetGameObject()->SetActive(true);
        if (checkMarkCloseObj)
            checkMarkCloseObj->SetActive(false);
    });
    closeAdsTimer->OnTimeChange = Engine::Callback<int>([this](int t) {
        if (closeTimeText)
            closeTimeText->text = std::to_string(t);
    });
    // The reverse of the start callback, and the one place where closing is allowed. The game
    // stays paused until the player actually closes the ad.
    closeAdsTimer->OnDone = Engine::Callback<>([this] {
        if (closeText)
            closeText->color = Engine::Color{1, 1, 1, 1};
        if (closeTimeText)
            closeTimeText->GetGameObject()->SetActive(false);
        if (checkMarkCloseObj)
            checkMarkCloseObj->SetActive(true);
        isCloseable = true;
    });
}

// The asset must not be null, as it is read without a check. Closing is blocked again first, since
// the view is reused and an earlier countdown may have left it allowed.
void InterstitialsAdsFormat::Show(const std::shared_ptr<AdAsset>& asset, std::function<void()> onComplete) {
    if (!isInit)
        Init();
    isCloseable = false;
    shown = asset;
    urlGame = asset->UrlGame();
    GetGameObject()->SetActive(true);
    ShowGame(*asset);
    if (bannerImage) {
        if (auto* image = bannerImage->GetGameObject()->GetComponent<Engine::UI::Image>())
            image->sprite = asset->Banner();
        // The size is taken from the new banner before Resize is called, so the fit follows this
        // ad and not the one shown before. Without a banner the earlier size stays.
        if (asset->Banner())
            bannerImage->SetSize(
                {static_cast<float>(asset->Banner()->width), static_cast<float>(asset->Banner()->height)});
        bannerImage->Resize();
    }
    // The countdown must run on real time: its own start sets the time scale to 0, and game time
    // would never reach the end.
    closeAdsTimer->Start(closeTime, true);
    onInterSuccess = std::move(onComplete);
    TrackingShowAds(true, "");
}

// Counts the click before leaving; repeated taps on one ad each count.
void InterstitialsAdsFormat::Callback_OpenStore() {
    TrackingClickAds(true);
    AdsFormatBase::Callback_OpenStore();
}

void InterstitialsAdsFormat::Callback_CloseAds() {
    if (!isCloseable)
        return;
    // Blocks a second tap on the close button from running the closing steps again.
    isCloseable = false;
    ResumeGame();
    GetGameObject()->SetActive(false);
    shown.reset();
    // The callback is moved out of the member before it runs, so it can call Show again and the
    // new completion stored there is not lost. It comes last, when the game is already running and
    // the view hidden.
    if (auto done = std::exchange(onInterSuccess, nullptr))
        done();
}

void InterstitialsAdsFormat::OnDestroy() {
    // Destroyed while up (the app ends): the game is not left paused.
    ResumeGame();
    // The timer's callbacks hold a bare this, so the timer must not outlive the view. The
    // completion is not called on this path.
    closeAdsTimer.reset();
}

} // namespace QFX::Ads::Format
