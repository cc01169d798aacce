#pragma once
// What both house full-screen views share: the advertised game's icon and name, pausing the game
// while the ad is up (time scale 0 and every sounding audio source held), reporting the show and
// clicks to analytics and the house-ads server, and leaving for the store page through the
// parental gate.

#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

#include <memory>
#include <string>
#include <string_view>

namespace QFX::Ads {
class AdAsset;
}

namespace QFX::Ads::Format {

class AdsFormatBase : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> inforBtn;
    Engine::Ref<Engine::UI::Image> iconImage;
    Engine::Ref<Engine::UI::Text> nameText;
    float currentTimeScale = 1;
    std::string urlGame;

    static void DescribeBase(auto& f) {
        f.Field("inforBtn", &AdsFormatBase::inforBtn);
        f.Field("iconImage", &AdsFormatBase::iconImage);
        f.Field("nameText", &AdsFormatBase::nameText);
    }

    void TrackingShowAds(bool isInterAds, std::string_view showPos);
    void TrackingClickAds(bool isInterAds);
    void PauseGame();
    void ResumeGame();
    static Engine::Tween::Handle TweenChangeAlphaImage(Engine::UI::Graphic* image, float start, float to,
                                                       float duration, bool isUsingUnscaleTime);

    // Leaves for urlGame through the parental gate; the ad stays on screen.
    virtual void Callback_OpenStore();

protected:
    // Icon and name of the ad.
    void ShowGame(const AdAsset& asset);
    bool paused = false;
};

} // namespace QFX::Ads::Format
