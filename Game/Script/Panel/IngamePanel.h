#pragma once
// NOT BUILT YET: the in-game menu (the four pages of play-mode buttons that start the mini-games)
// comes later. Until then this panel stands in for it: the home screen's play button leads here, it
// says the games are coming soon, and its back button returns to a fresh home screen.

#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/UIPanel/Panel.h"

#include <string>

class IngamePanel : public Panel {
public:
    static constexpr const char* HomeTemplate = "UI/StartPanel";
    static constexpr float BackFlashTime = 0.5f;

    Engine::Ref<ButtonBase> backButton;

    static void Describe(Engine::Fields<IngamePanel>& f) {
        f.Base<Panel>();
        f.Field("backButton", &IngamePanel::backButton);
    }

    void OnBackClick();

protected:
    void OnStart() override;
    void OnEnable() override;
};
