#pragma once
// The small sound panel opened from the home screen and the in-game menu: a music toggle, a
// sounds-and-voices toggle and a close button. The toggles drive the sound player; nothing is stored,
// so every start begins with music and sound on.

#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/Sprite.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/UIPanel/Panel.h"

#include <memory>
#include <vector>

class SettingPanel : public Panel {
public:
    Engine::Ref<ButtonBase> bgmButton;   // with the Image that shows the music icon
    Engine::Ref<ButtonBase> soundButton; // with the Image that shows the sound icon
    Engine::Ref<ButtonBase> closeButton;
    // [0] music on, [1] music off, [2] sound on, [3] sound off.
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    bool isMuteBgm = false;   // this panel's view of the music state
    bool isMuteSound = false; // this panel's view of the sound state

    static void Describe(Engine::Fields<SettingPanel>& f) {
        f.Base<Panel>();
        f.Field("bgmButton", &SettingPanel::bgmButton);
        f.Field("soundButton", &SettingPanel::soundButton);
        f.Field("closeButton", &SettingPanel::closeButton);
        f.Field("sprites", &SettingPanel::sprites);
    }

    void OnBgmClick();
    void OnSoundClick();
    void OnCloseClick();

protected:
    void OnStart() override;
    void OnEnable() override;

private:
    void SetIcon(const Engine::Ref<ButtonBase>& button, std::size_t spriteIndex);
};
