#pragma once
// A dialog that announces a video: "Video starting in 5..." counting down on real time, with a
// banner picked by name. When the count ends or the player taps the run button it calls the given
// callback (which shows the video); the close button dismisses it without.

#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Text.h"
#include "QFXLib/Common/Timer.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"

#include <functional>
#include <memory>
#include <string>

namespace QFX::Ads {

class RewardInterstitialPopup : public Engine::Component {
public:
    static constexpr const char* AssetName = "Reward inter popup";
    static constexpr int CountdownSeconds = 5;

    Engine::Ref<Engine::GameObject> blockArea;
    Engine::Ref<Engine::GameObject> dialog;
    Engine::Ref<ButtonBase> closeBtn;
    Engine::Ref<ButtonBase> runAdsBtn;
    Engine::Ref<Engine::UI::Text> runAdsText;
    Engine::Ref<Engine::Transform> bannerTrans;

    static void Describe(Engine::Fields<RewardInterstitialPopup>& f) {
        f.Field("blockArea", &RewardInterstitialPopup::blockArea);
        f.Field("dialog", &RewardInterstitialPopup::dialog);
        f.Field("closeBtn", &RewardInterstitialPopup::closeBtn);
        f.Field("runAdsBtn", &RewardInterstitialPopup::runAdsBtn);
        f.Field("runAdsText", &RewardInterstitialPopup::runAdsText);
        f.Field("bannerTrans", &RewardInterstitialPopup::bannerTrans);
    }

    // Made on first use from its asset at the root of the scene; null when the asset is missing.
    static RewardInterstitialPopup* Instance();

    void OpenDialog(std::function<void()> onShowAds, const std::string& bannerName);
    void Open(const std::string& bannerName);
    void Close();

    void Callback_OnClickCloseBtn();
    void Callback_OnClickRunAdsBtn();

    std::string_view TypeName() const override { return "RewardInterstitialPopup"; }

protected:
    void OnDestroy() override;

private:
    void Setup();
    void Event_OnTimeChange(int t);

    std::function<void()> onShowAds;
    std::unique_ptr<QFX::Common::Timer> timer;
};

} // namespace QFX::Ads
