#pragma once
// The home screen. The title and the characters jump or walk into place and the play button slides
// in; pressing play walks the characters off into the distance and hands over to the in-game menu
// behind a full-screen flash. It is part of the scene, not shown through the panel host.

#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/UIPanel/Panel.h"
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include <optional>
#include <vector>

class StartPanel : public Panel {
public:
    // Timings of the intro and of the hand-over, in seconds from its start.
    static constexpr float IntroMoveTime = 2;      // title and characters 0 to 3
    static constexpr float LastCharacterDelay = 2; // character 4 waits, then
    static constexpr float LastCharacterMoveTime = 1.5f;
    static constexpr float PlaySlideDelay = 0.25f;
    static constexpr float PlaySlideTime = 2.5f;
    static constexpr float FlashAfterPlay = 3.25f; // the characters have left by then
    static constexpr float PlayFlashTime = 1;

    std::vector<Engine::Ref<CharacterAnimation>> character;  // at least five
    std::vector<Engine::Ref<Engine::Transform>> charMovePos; // where each stands after the intro
    Engine::Ref<Engine::Transform> playMovePos;              // where they walk to on play
    Engine::Ref<Engine::Transform> title;
    Engine::Ref<Engine::Transform> titleMovePos;
    Engine::Ref<ButtonBase> playButton;
    Engine::Ref<ButtonBase> settingButton;
    Engine::Tween::Handle tween;     // the play button's turn during the intro
    Engine::Tween::Handle tweenMove; // the play button's slide during the intro

    static void Describe(Engine::Fields<StartPanel>& f) {
        f.Base<Panel>();
        f.Field("character", &StartPanel::character);
        f.Field("charMovePos", &StartPanel::charMovePos);
        f.Field("playMovePos", &StartPanel::playMovePos);
        f.Field("title", &StartPanel::title);
        f.Field("titleMovePos", &StartPanel::titleMovePos);
        f.Field("playButton", &StartPanel::playButton);
        f.Field("settingButton", &StartPanel::settingButton);
    }

    void PlayStartIntro();
    void PlayCharAnim();
    void OnPlayClick();
    void OnSettingClick();

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    bool CheckSceneData() const;
    void OnPlaySlideEnd();
    // The idle hint's next action: a press of play, once it has slid in.
    std::optional<QFX::Tutorial::HintAction> NextHint() const;

    std::vector<Engine::Tween::Handle> owned; // every other tween and delayed call this panel started
};
