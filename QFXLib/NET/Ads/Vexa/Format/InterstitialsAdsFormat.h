#pragma once
// The house interstitial: the advertised game's banner, icon and name over the whole screen. It can
// be closed after a 5 second countdown of real time (the game is paused meanwhile); a tap on the
// banner or the install button counts a click and leaves for the store page through the parental
// gate, and the ad stays up.

#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Math.h"
#include "QFXLib/Common/KeepRatio.h"
#include "QFXLib/Common/Timer.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/NET/Ads/Vexa/Format/AdsFormatBase.h"

#include <functional>
#include <memory>

namespace QFX::Ads::Format {

class InterstitialsAdsFormat : public AdsFormatBase {
public:
    static constexpr int closeTime = 5;

    Engine::Ref<QFX::Common::KeepRatio> bannerImage; // also carries the banner's image and button
    Engine::Ref<ButtonBase> downloadBtn;
    Engine::Ref<ButtonBase> closeBtn;
    Engine::Ref<Engine::UI::Text> closeText;
    Engine::Ref<Engine::UI::Text> closeTimeText;
    Engine::Ref<Engine::GameObject> checkMarkCloseObj;
    Engine::Color closeTextColor{1, 1, 1, 0.5f};

    static void Describe(Engine::Fields<InterstitialsAdsFormat>& f);

    // Shows the ad; onComplete runs once, when the player closes it.
    void Show(const std::shared_ptr<AdAsset>& asset, std::function<void()> onComplete);
    bool IsCloseable() const { return isCloseable; }

    void Callback_OpenStore() override;
    void Callback_CloseAds();

    std::string_view TypeName() const override { return "InterstitialsAdsFormat"; }

protected:
    void OnDestroy() override;

private:
    void Init();

    std::function<void()> onInterSuccess;
    bool isInit = false;
    bool isCloseable = false;
    std::unique_ptr<QFX::Common::Timer> closeAdsTimer;
    std::shared_ptr<AdAsset> shown;
};

} // namespace QFX::Ads::Format
