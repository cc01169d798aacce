#pragma once
// The short notice that no video is available: it grows in, stays a second and shrinks away by itself,
// then puts the game back to normal speed in case an ad left it paused.

#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/UIPanel/Panel.h"

#include <memory>

class NoAdsPanel : public Panel {
public:
    static constexpr float GrowTime = 0.5f, ShrinkDelay = 1.5f, ShrinkTime = 0.5f;

    Engine::Ref<ButtonBase> closeButton;

    std::shared_ptr<Engine::AudioClip> voice; // spoken as it opens

    static void Describe(Engine::Fields<NoAdsPanel>& f) {
        f.Base<Panel>();
        f.Field("voice", &NoAdsPanel::voice);
        f.Field("closeButton", &NoAdsPanel::closeButton);
    }

    // Only the button sound: the notice goes away by itself.
    void OnCloseClick();

    std::string_view TypeName() const override { return "NoAdsPanel"; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Engine::Tween::Handle grow, shrink;
};
