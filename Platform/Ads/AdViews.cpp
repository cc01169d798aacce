/*
 * Fills the widgets of the ad templates and passes what the player does to a callback. A
 * full-screen view starts with Present, counts a reward down in OnUpdate and ends in Close or
 * OnDestroy, with flags that keep the reward and the closing from being reported twice. A banner
 * needs Place before SetCreative, because the creative is sized from the height that Place stores.
 */
#include "Platform/Ads/AdViews.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Transform.h"

#include <cmath>

ENGINE_COMPONENT(Platform::Ads::AdButton, "AdButton");
ENGINE_COMPONENT(Platform::Ads::FullScreenAdView, "FullScreenAdView");
ENGINE_COMPONENT(Platform::Ads::BannerAdView, "BannerAdView");

namespace Platform::Ads {

void AdButton::OnPointerClick(Engine::PointerEventData& /*e*/) {
    onClick.Invoke();
}

void AdButton::Describe(Engine::Fields<AdButton>& /*f*/) {}

// ---- full-screen ----

void FullScreenAdView::Describe(Engine::Fields<FullScreenAdView>& f) {
    f.Field("creativeImage", &FullScreenAdView::creativeImage);
    f.Field("video", &FullScreenAdView::video);
    f.Field("headline", &FullScreenAdView::headline);
    f.Field("adLabel", &FullScreenAdView::adLabel);
    f.Field("countdown", &FullScreenAdView::countdown);
    f.Field("closeButton", &FullScreenAdView::closeButton);
    f.Field("creativeButton", &FullScreenAdView::creativeButton);
}

// Call it once per view: the button handlers are added, not replaced, and closed and
// rewardReported are not reset.
void FullScreenAdView::Present(const AdCreative& creative, bool isRewarded, float rewardSeconds,
                               std::function<void(Report)> onReport) {
    report = std::move(onReport);
    rewarded = isRewarded;
    // A negative time counts as 0, so the reward is then reported on the first update.
    remaining = rewarded ? std::max(rewardSeconds, 0.0f) : 0;
    if (adLabel)
        adLabel->text = "Ad";
    if (headline) {
        // If the headline sits directly under this view, its parent is the view's own object, and
        // switching that off for an empty headline would hide the whole ad; hence the comparison
        // with gameObject.
        headline->text = creative.headline;
        // The headline's plate goes with it when the ad has none.
        if (Engine::Transform* plate = headline->GetTransform()->Parent())
            if (plate->GetGameObject() != gameObject)
                plate->GetGameObject()->SetActive(!creative.headline.empty());
    }
    if (creativeImage) {
        creativeImage->sprite = creative.sprite;
        // The creative keeps its aspect inside the screen.
        if (creative.width > 0 && creative.height > 0) {
            // The smaller ratio wins, so both sides fit into 1920 by 1080. A 1080 by 1920 portrait
            // creative gets min(1.78, 0.5625) and becomes 607.5 by 1080.
            const float scale = std::min(1920.0f / creative.width, 1080.0f / creative.height);
            creativeImage->GetRectTransform()->SetSizeDelta(
                {creative.width * scale, creative.height * scale});
        }
    }
    if (video) {
        if (!creative.videoPath.empty()) {
            video->targetImage = creativeImage;
            video->SetSource(creative.videoPath);
            video->Play();
        } else {
            video->GetGameObject()->SetActive(false);
        }
    }
    if (closeButton)
        closeButton->onClick += Engine::MakeCallback(this, &FullScreenAdView::Close);
    if (creativeButton)
        creativeButton->onClick += Engine::Callback<>([this] {
            // The button can still be pressed after Close has emptied the callback, so both are
            // checked.
            if (report && !closed)
                report(Report::Clicked);
        });
    if (countdown)
        countdown->GetGameObject()->SetActive(rewarded);
    ShowCountdown();
}

// Rounds up, so 4.2 s left reads as 5 and the text does not reach 0 while time remains.
void FullScreenAdView::ShowCountdown() {
    if (!countdown || !rewarded)
        return;
    if (rewardReported)
        countdown->text = "Reward earned!";
    else
        countdown->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining)));
}

void FullScreenAdView::OnUpdate() {
    if (!rewarded || rewardReported || closed || !report)
        return;
    // Real time: the reward comes at the video's end even while the game is paused.
    remaining -= Engine::Time::UnscaledDeltaTime();
    if (remaining <= 0) {
        remaining = 0;
        // Ends the countdown for good: later updates return early, and ShowCountdown below
        // switches to the earned text.
        rewardReported = true;
        report(Report::RewardEarned);
    }
    ShowCountdown();
}

void FullScreenAdView::Close() {
    if (closed)
        return;
    // Set first, so that a second Close, or the OnDestroy that follows from Destroy, returns
    // without reporting again.
    closed = true;
    if (video)
        video->Stop();
    // The callback is moved to a local and called last, so nothing after Destroy relies on the
    // members of this view.
    auto r = std::move(report);
    report = nullptr;
    Engine::GameObject::Destroy(gameObject);
    if (r)
        r(Report::Closed);
}

// Covers a view removed without Close, so whoever waits for Closed still hears it.
void FullScreenAdView::OnDestroy() {
    if (closed)
        return;
    closed = true;
    if (auto r = std::move(report))
        r(Report::Closed);
}

// ---- banner ----

void BannerAdView::Describe(Engine::Fields<BannerAdView>& f) {
    f.Field("strip", &BannerAdView::strip);
    f.Field("creativeImage", &BannerAdView::creativeImage);
    f.Field("adLabel", &BannerAdView::adLabel);
    f.Field("creativeButton", &BannerAdView::creativeButton);
}

void BannerAdView::Place(float height, float width, bool fullWidth, bool bottom) {
    // Stored before the strip is checked, so SetCreative and HeightUnits have the height even
    // without a strip.
    heightUnits = height;
    if (!strip)
        return;
    // The same number serves as anchor and pivot: 0 holds the strip's lower side to the bottom, 1
    // its upper side to the top, and the strip extends inwards from there.
    const float edge = bottom ? 0.0f : 1.0f;
    if (fullWidth) {
        strip->SetAnchorMin({0, edge});
        strip->SetAnchorMax({1, edge});
        // With the anchors at 0 and 1, a width delta of 0 means exactly the parent's width; the
        // width argument is not used here.
        strip->SetSizeDelta({0, height});
    } else {
        strip->SetAnchorMin({0.5f, edge});
        strip->SetAnchorMax({0.5f, edge});
        strip->SetSizeDelta({width, height});
    }
    strip->SetPivot({0.5f, edge});
    strip->SetAnchoredPosition({0, 0});
    if (adLabel)
        adLabel->text = "Ad";
}

void BannerAdView::SetCreative(const AdCreative& creative) {
    if (!creativeImage)
        return;
    creativeImage->sprite = creative.sprite;
    // At a height of 100 units a 320 by 50 creative becomes 640 by 100. Without a known size the
    // image keeps the size it has, which also avoids dividing by zero.
    if (creative.width > 0 && creative.height > 0)
        creativeImage->GetRectTransform()->SetSizeDelta(
            {heightUnits * creative.width / creative.height, heightUnits});
}

} // namespace Platform::Ads
