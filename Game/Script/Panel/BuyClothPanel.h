#pragma once
// The price confirmation of a heart-marked item. Buying spends the price from the coin balance and
// opens the item in one step; with too few coins it offers the no-coin panel instead and nothing is
// spent.

#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/UI/Text.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/UIPanel/Panel.h"

#include <memory>

class BuyClothPanel : public Panel {
public:
    Engine::Ref<ButtonBase> buyButton, cancelButton;
    Engine::Ref<Engine::UI::Text> costText;
    int id = 0;

    std::shared_ptr<Engine::AudioClip> voice; // spoken as it opens

    static void Describe(Engine::Fields<BuyClothPanel>& f) {
        f.Base<Panel>();
        f.Field("voice", &BuyClothPanel::voice);
        f.Field("buyButton", &BuyClothPanel::buyButton);
        f.Field("cancelButton", &BuyClothPanel::cancelButton);
        f.Field("costText", &BuyClothPanel::costText);
    }

    void OnBuyClick();
    void OnCancelClick();

    std::string_view TypeName() const override { return "BuyClothPanel"; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;
};
