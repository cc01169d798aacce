#pragma once
// The ads the local SDK shows, drawn by the app over everything: templates under Content/Ads with
// a canvas of the highest sorting order. Every view carries a clearly marked "Ad" label; full-screen
// views have a big close button (at least 120 canvas units) and, for rewarded videos, a countdown
// to the reward. The views only draw and report what the player did; the SDK turns reports into
// notifications.

#include "Engine/Core/Callback.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/Text.h"
#include "Engine/Video/VideoPlayer.h"

#include <functional>
#include <memory>
#include <string>

namespace Platform::Ads {

// Sorting orders of the ad canvases: above every canvas of the app; full-screen ads above the banner.
inline constexpr int BannerSortingOrder = 30000;
inline constexpr int FullScreenSortingOrder = 30001;
// The smallest side of a full-screen ad's close button, in canvas units.
inline constexpr float MinCloseButtonSize = 120;

// A press target of an ad view (close button, the creative).
class AdButton : public Engine::Component, public Engine::PointerClickHandler {
public:
    Engine::Event<> onClick;
    void OnPointerClick(Engine::PointerEventData& e) override;
    static void Describe(Engine::Fields<AdButton>& f);
    std::string_view TypeName() const override { return "AdButton"; }
};

// What a view shows: an image sprite, or a video file playing into the creative image.
struct AdCreative {
    std::shared_ptr<Engine::Sprite> sprite;
    std::string videoPath;
    float width = 0; // the creative's size in pixels, for its aspect
    float height = 0;
    float duration = 0; // seconds of a video (0 for images)
    std::string headline;
};

class FullScreenAdView : public Engine::Component {
public:
    enum class Report { Clicked, RewardEarned, Closed };

    Engine::Ref<Engine::UI::RawImage> creativeImage;
    Engine::Ref<Engine::VideoPlayer> video;
    Engine::Ref<Engine::UI::Text> headline;
    Engine::Ref<Engine::UI::Text> adLabel;
    Engine::Ref<Engine::UI::Text> countdown;
    Engine::Ref<AdButton> closeButton;
    Engine::Ref<AdButton> creativeButton;

    // Starts showing. A rewarded view counts down `rewardSeconds` of real time and then reports
    // RewardEarned; others show no countdown. Closed is reported exactly once, also when the view is
    // destroyed without a press on its close button.
    void Present(const AdCreative& creative, bool rewarded, float rewardSeconds,
                 std::function<void(Report)> report);
    // Closes as the close button does.
    void Close();
    float RemainingSeconds() const { return remaining; }

    static void Describe(Engine::Fields<FullScreenAdView>& f);
    std::string_view TypeName() const override { return "FullScreenAdView"; }

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void ShowCountdown();
    std::function<void(Report)> report;
    bool rewarded = false;
    bool rewardReported = false;
    bool closed = false;
    float remaining = 0;
};

class BannerAdView : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> strip;
    Engine::Ref<Engine::UI::RawImage> creativeImage;
    Engine::Ref<Engine::UI::Text> adLabel;
    Engine::Ref<AdButton> creativeButton;

    // Height of the strip in canvas units and its edge; the creative keeps its aspect inside it.
    void Place(float heightUnits, float widthUnits, bool fullWidth, bool bottom);
    void SetCreative(const AdCreative& creative);
    float HeightUnits() const { return heightUnits; }

    static void Describe(Engine::Fields<BannerAdView>& f);
    std::string_view TypeName() const override { return "BannerAdView"; }

private:
    float heightUnits = 0;
};

} // namespace Platform::Ads
