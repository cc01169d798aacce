/*
 * Runs a rewarded video ad as a small state machine driven by a countdown. Show sets the state to
 * UnCloseable, starts the timer and launches a routine that plays the clip; the timer's callbacks
 * then move the state to Closeable and Complete. The close button reads that state to choose
 * between ignoring the press, opening the stop popup and finishing with the reward. The clip's own
 * progress has no part in the reward. Both ways of closing go through CloseAdsUnit, which hands
 * the result to the caller's callback.
 */
#include "QFXLib/NET/Ads/Vexa/Format/VideoRewardAdsFormat.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Shortcuts.h"
#include "QFXLib/NET/Ads/Vexa/AdAsset.h"

ENGINE_COMPONENT(QFX::Ads::Format::VideoRewardAdsFormat, "VideoRewardAdsFormat");
// The popup class is defined wholly in its header, so its registration sits here beside the view
// that uses it.
ENGINE_COMPONENT(QFX::Ads::Format::StopRewardAdsPopup, "StopRewardAdsPopup");

namespace QFX::Ads::Format {

void VideoRewardAdsFormat::Describe(Engine::Fields<VideoRewardAdsFormat>& f) {
    DescribeBase(f);
    f.Field("bannerVideo_KeepRatio", &VideoRewardAdsFormat::bannerVideo_KeepRatio);
    f.Field("bannerVideo_VideoPlayer", &VideoRewardAdsFormat::bannerVideo_VideoPlayer);
    f.Field("bannerImage_KeepRatio", &VideoRewardAdsFormat::bannerImage_KeepRatio);
    f.Field("bannerImage_Image", &VideoRewardAdsFormat::bannerImage_Image);
    f.Field("downloadBtn", &VideoRewardAdsFormat::downloadBtn);
    f.Field("closeBtn", &VideoRewardAdsFormat::closeBtn);
    f.Field("close_Cover", &VideoRewardAdsFormat::close_Cover);
    f.Field("close_RemainText", &VideoRewardAdsFormat::close_RemainText);
    f.Field("close_RewardText", &VideoRewardAdsFormat::close_RewardText);
    f.Field("close_XIcon", &VideoRewardAdsFormat::close_XIcon);
    f.Field("stopAdsPopup", &VideoRewardAdsFormat::stopAdsPopup);
}

// Runs from the first Show, guarded there by isInit. It builds closeAdsTimer, which the pausing,
// resuming and closing methods use without a null check, so none of them may run before it.
void VideoRewardAdsFormat::Init() {
    isInit = true;
    auto wire = [](ButtonBase* button, Engine::Callback<> callback) {
        if (!button)
            return;
        // Clearing first leaves this view's callback as the only handler, so a press does not also
        // run one attached earlier.
        button->onClick.Clear();
        button->onClick += std::move(callback);
    };
    if (bannerVideo_VideoPlayer)
        wire(bannerVideo_VideoPlayer->GetGameObject()->GetComponent<ButtonBase>(),
             Engine::MakeCallback(this, &VideoRewardAdsFormat::Callback_OpenStore));
    wire(downloadBtn.Get(), Engine::MakeCallback(this, &VideoRewardAdsFormat::Callback_OpenStore));
    wire(closeBtn.Get(), Engine::MakeCallback(this, &VideoRewardAdsFormat::Callback_OnClickCloseAds));
    if (stopAdsPopup) {
        stopAdsPopup->ClosePopUp();
        wire(stopAdsPopup->ResumeBtn(),
             Engine::MakeCallback(this, &VideoRewardAdsFormat::Callback_OnClickResumeAds));
        wire(stopAdsPopup->StopBtn(),
             Engine::MakeCallback(this, &VideoRewardAdsFormat::Callback_OnClickStopImmediately));
    }
    // The three callbacks capture a bare this. The view owns the timer and drops it in OnDestroy,
    // which ties their lifetime to the view's.
    closeAdsTimer = std::make_unique<QFX::Common::Timer>(this);
    closeAdsTimer->OnStart = Engine::Callback<>([this] {
        PauseGame();
        if (close_XIcon)
            close_XIcon->color.a = 0.33f;
        if (bannerImage_Image)
            bannerImage_Image->GetGameObject()->SetActive(false);
        if (close_Cover)
            close_Cover->SetSizeDelta(remainSize);
        if (close_RemainText) {
            close_RemainText->GetGameObject()->SetActive(true);
            close_RemainText->color.a = 1;
        }
        if (close_RewardText) {
            close_RewardText->GetGameObject()->SetActive(false);
            close_RewardText->color.a = 0;
        }
    });
    closeAdsTimer->OnTimeChange = Engine::Callback<int>([this](int t) {
        if (close_RemainText)
            close_RemainText->text = std::to_string(t) + " Seconds Remaining";
        // The timer reports the seconds left: with closeTime 30 and closeableAfter 5 this matches
        // at t = 25. It is an equality test, so the close button opens only if the timer reports
        // exactly that value.
        if (t == closeTime - closeableAfter) {
            if (close_XIcon)
                close_XIcon->color.a = 1;
            state = RewardVideoState::Closeable;
        }
    });
    closeAdsTimer->OnDone = Engine::Callback<>([this] {
        if (bannerVideo_VideoPlayer && bannerVideo_VideoPlayer->IsPlaying())
            bannerVideo_VideoPlayer->Stop();
        if (bannerImage_Image) {
            bannerImage_Image->GetGameObject()->SetActive(true);
            TweenChangeAlphaImage(bannerImage_Image.Get(), 0, 1, 0.25f, true);
        }
        if (close_Cover)
            Engine::Tween::Size(close_Cover.Get(), rewardSize, animTime)
                .SetEase(Engine::Tween::Ease::Linear)
                .SetUpdate(true);
        if (close_RewardText) {
            close_RewardText->GetGameObject()->SetActive(true);
            Engine::Tween::Fade(close_RewardText.Get(), 1, animTime)
                .SetEase(Engine::Tween::Ease::Linear)
                .SetUpdate(true);
        }
        if (close_RemainText)
            Engine::Tween::Fade(close_RemainText.Get(), 0, animTime)
                .SetEase(Engine::Tween::Ease::Linear)
                .SetUpdate(true);
        // From here a press on the close button ends the ad with the reward instead of opening the
        // stop popup.
        state = RewardVideoState::Complete;
    });
}

void VideoRewardAdsFormat::Show(const std::shared_ptr<AdAsset>& asset, std::function<void(bool)> onComplete) {
    if (!isInit)
        Init();
    // The view is reused between showings, so the Complete state left by an earlier ad must be
    // reset, or the close button would pay out at once.
    state = RewardVideoState::UnCloseable;
    shown = asset;
    urlGame = asset->UrlGame();
    if (stopAdsPopup)
        stopAdsPopup->ClosePopUp();
    GetGameObject()->SetActive(true);
    if (bannerImage_Image)
        bannerImage_Image->sprite = asset->Banner();
    if (bannerImage_KeepRatio && asset->Banner()) {
        bannerImage_KeepRatio->SetSize(
            {static_cast<float>(asset->Banner()->width), static_cast<float>(asset->Banner()->height)});
        bannerImage_KeepRatio->Resize();
    }
    ShowGame(*asset);
    closeAdsTimer->PauseClock = false;
    closeAdsTimer->Start(closeTime, true);
    onVideoRewardSuccess = std::move(onComplete);
    // Stops the routine of an earlier showing, so that two of them do not drive the same player.
    if (videoRoutine)
        StopRoutine(videoRoutine);
    videoRoutine = StartRoutine(PlayVideo(asset->FullPathVideoClip()), "PlayVideo");
    TrackingShowAds(false, "");
}

// The path is taken by value because a coroutine keeps its parameters in its frame; a reference
// could dangle by the time the body runs.
Engine::Routine VideoRewardAdsFormat::PlayVideo(std::string path) {
    Engine::VideoPlayer* player = bannerVideo_VideoPlayer.Get();
    if (!player)
        co_return;
    player->url = path;
    player->Prepare();
    // A file that cannot be prepared leaves the surface empty; the countdown and reward go on.
    co_await Engine::WaitUntil{[this] {
        return !bannerVideo_VideoPlayer || bannerVideo_VideoPlayer->IsPrepared() ||
               bannerVideo_VideoPlayer->PrepareFailed();
    }};
    // The wait also ends when the player is gone or preparation failed. The player is read again
    // through the reference, since the local pointer may be stale after the suspension.
    if (!bannerVideo_VideoPlayer || !bannerVideo_VideoPlayer->IsPrepared())
        co_return;
    bannerVideo_VideoPlayer->Play();
    if (bannerVideo_KeepRatio) {
        bannerVideo_KeepRatio->SetSize({static_cast<float>(bannerVideo_VideoPlayer->Width()),
                                        static_cast<float>(bannerVideo_VideoPlayer->Height())});
        bannerVideo_KeepRatio->Resize();
    }
}

void VideoRewardAdsFormat::Callback_OpenStore() {
    TrackingClickAds(false);
    AdsFormatBase::Callback_OpenStore();
}

// Holds the countdown together with the video, so time spent in the stop popup does not count
// towards the reward. The state is left alone, so it is still Closeable after resuming.
void VideoRewardAdsFormat::PauseAds() {
    closeAdsTimer->PauseClock = true;
    if (bannerVideo_VideoPlayer)
        bannerVideo_VideoPlayer->Pause();
}

void VideoRewardAdsFormat::ResumeAds() {
    closeAdsTimer->PauseClock = false;
    // A player that is still preparing is skipped here; PlayVideo starts it once it is ready.
    if (bannerVideo_VideoPlayer && bannerVideo_VideoPlayer->IsPrepared())
        bannerVideo_VideoPlayer->Play();
}

void VideoRewardAdsFormat::Callback_OnClickCloseAds() {
    switch (state) {
    case RewardVideoState::Complete:
        CloseAdsUnit(true);
        break;
    case RewardVideoState::Closeable:
        PauseAds();
        if (stopAdsPopup)
            stopAdsPopup->OpenPopup();
        break;
    case RewardVideoState::UnCloseable:
        break;
    }
}

void VideoRewardAdsFormat::Callback_OnClickResumeAds() {
    if (stopAdsPopup)
        stopAdsPopup->ClosePopUp();
    ResumeAds();
}

void VideoRewardAdsFormat::Callback_OnClickStopImmediately() {
    CloseAdsUnit(false);
}

// Tears the showing down before reporting: the game resumes, the timer and video stop and the view
// is hidden. The callback is moved out of the member before it is called, so it runs at most once,
// and a callback that calls Show again can store a new one without it being wiped afterwards.
void VideoRewardAdsFormat::CloseAdsUnit(bool isSuccess) {
    ResumeGame();
    closeAdsTimer->Stop();
    closeAdsTimer->PauseClock = false;
    if (bannerVideo_VideoPlayer)
        bannerVideo_VideoPlayer->Stop();
    GetGameObject()->SetActive(false);
    shown.reset();
    if (auto done = std::exchange(onVideoRewardSuccess, nullptr))
        done(isSuccess);
}

void VideoRewardAdsFormat::OnDestroy() {
    // The view can be destroyed while an ad is up, when CloseAdsUnit has not run, so the pause is
    // lifted here too.
    ResumeGame();
    closeAdsTimer.reset();
}

} // namespace QFX::Ads::Format
