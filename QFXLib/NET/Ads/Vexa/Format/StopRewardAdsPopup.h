/*
 * Shows and hides a confirmation popup by switching its own game object on and off. It exposes a
 * resume and a stop button but attaches no handlers to them: VideoRewardAdsFormat::Init wires
 * both, closes the popup at the start and decides what each press does to the running ad.
 */
#pragma once
// The rewarded house video's stop confirmation: resume watching, or stop without the reward.

#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"

namespace QFX::Ads::Format {

class StopRewardAdsPopup : public Engine::Component {
public:
    Engine::Ref<ButtonBase> resumeBtn;
    Engine::Ref<ButtonBase> stopBtn;

    ButtonBase* ResumeBtn() const { return resumeBtn.Get(); }
    ButtonBase* StopBtn() const { return stopBtn.Get(); }
    void OpenPopup() { GetGameObject()->SetActive(true); }
    void ClosePopUp() { GetGameObject()->SetActive(false); }

    static void Describe(Engine::Fields<StopRewardAdsPopup>& f) {
        f.Field("resumeBtn", &StopRewardAdsPopup::resumeBtn);
        f.Field("stopBtn", &StopRewardAdsPopup::stopBtn);
    }
    std::string_view TypeName() const override { return "StopRewardAdsPopup"; }
};

} // namespace QFX::Ads::Format
