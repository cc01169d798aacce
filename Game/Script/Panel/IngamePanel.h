#pragma once
// The in-game menu: a strip of four pages of play-mode buttons, with Borrik walking from page to
// page as the child browses. A play-mode button zooms into itself and the menu starts that
// session under its spawn point; the session either completes by itself or is left with the return
// button, and the menu comes back behind a screen flash, with an interstitial when one is allowed.
// The menu also shows and hides the banner and reports session starts and completions.

#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "Engine/Tween/HandleList.h"
#include "Game/Script/Data/SessionData.h"
#include "Game/Script/Item/PlayModeItem.h"
#include "Game/Script/Manager/Celebration.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"
#include "QFXLib/HUDSystem/Button/ButtonBase.h"
#include "QFXLib/HUDSystem/UIPanel/Panel.h"
#include "QFXLib/Interface/EventKey.h"
#include "QFXLib/Tutorial/Scripts/HintAction.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IngamePanel : public Panel {
public:
    // Timings, in seconds (speeds in world units per second).
    static constexpr float IntroWait = 1;
    static constexpr float IntroScrollSpeed = 8;
    static constexpr float IntroBackTime = 1;
    static constexpr float BorrikWalkTime = 1.25f;
    static constexpr float PageScrollTime = 0.75f;
    static constexpr float ZoomMoveTime = 0.2f;
    static constexpr float ZoomInScale = 10, ZoomInTime = 0.5f;
    static constexpr float ZoomHold = 0.5f;
    static constexpr float ZoomCloseScale = 0.01f, ZoomCloseTime = 0.5f;
    static constexpr float ZoomOpenWait = 0.5f;
    static constexpr float ZoomOpenScale = 50, ZoomOpenTime = 0.5f;
    // A finished game cheers and showers confetti this long before the completion flash starts.
    static constexpr float CelebrationTime = 1.5f;
    static constexpr float CompleteFlashTime = 0.5f, CompleteFlashDelay = 0.25f;
    static constexpr float ReturnFlashTime = 0.5f;
    static constexpr float ResetFlashTime = 0.75f, ResetFlashDelay = 0.2f;
    // The two cleaning sessions, the only ones that complete by themselves.
    static constexpr int CleanModeA = 2, CleanModeB = 3;

    // Set in the template.
    Engine::Ref<CharacterAnimation> borrik;
    std::vector<Engine::Ref<PlayModeItem>> playMode; // in id order
    // Entry 0 for play mode 2, entry 1 for play mode 3.
    std::vector<std::shared_ptr<Engine::Sprite>> completeSprite;
    std::vector<std::shared_ptr<Engine::Sprite>> startSprite;
    Engine::Ref<Engine::Transform> menuTrans;                  // the strip; moved in world X to scroll
    std::vector<Engine::Ref<Engine::GameObject>> menu;         // the pages, in strip order
    std::vector<Engine::Ref<Engine::Transform>> borrikMovePos; // Borrik's stand point per page
    Engine::Ref<Engine::Transform> sessionSpawnTrans;          // parent of the running session
    Engine::Ref<Engine::Transform> zoomImage;                  // the zoom transition
    Engine::Ref<ButtonBase> previousButton, nextButton, returnButton, settingButton, resetButton;
    Engine::Ref<Celebration> celebration; // the cheer and confetti of a finished game; may be unset

    // Set by the code.
    bool canClick = true;  // false while a page change runs
    int currentMenuId = 0; // the page on screen
    bool hasInit = false;  // the intro has run
    std::shared_ptr<SessionData> sessionData;

    static void Describe(Engine::Fields<IngamePanel>& f) {
        f.Base<Panel>();
        f.Field("borrik", &IngamePanel::borrik);
        f.Field("playMode", &IngamePanel::playMode);
        f.Field("completeSprite", &IngamePanel::completeSprite);
        f.Field("startSprite", &IngamePanel::startSprite);
        f.Field("menuTrans", &IngamePanel::menuTrans);
        f.Field("menu", &IngamePanel::menu);
        f.Field("borrikMovePos", &IngamePanel::borrikMovePos);
        f.Field("sessionSpawnTrans", &IngamePanel::sessionSpawnTrans);
        f.Field("zoomImage", &IngamePanel::zoomImage);
        f.Field("previousButton", &IngamePanel::previousButton);
        f.Field("nextButton", &IngamePanel::nextButton);
        f.Field("returnButton", &IngamePanel::returnButton);
        f.Field("settingButton", &IngamePanel::settingButton);
        f.Field("resetButton", &IngamePanel::resetButton);
        f.Field("celebration", &IngamePanel::celebration);
    }

    void PlayIntro();
    void OnSpawnSession(const EventKey::OnSpawnSession& data);
    void OnCompleteSession(const EventKey::OnCompleteSession& data);
    void OnStarChange();
    void OnNextClick();
    void OnPreviousClick();
    void OnReturnClick();
    void OnSettingClick();
    void OnResetClick();
    void AnimateDoor();

    // The name a session template reports to analytics: its asset name's last part.
    static std::string SessionName(const Engine::Template& session);
    // The running session (the first child of the spawn point), or null.
    Engine::GameObject* RunningSession() const;
    bool IsZooming() const { return zoomTween.IsActive(); }
    // A finished game is being celebrated and the completion flash has not started yet.
    bool IsCelebrating() const { return celebrateStep.IsActive(); }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    bool CheckSceneData() const;
    int PageCount() const { return static_cast<int>(menu.size()); }
    // Moves the strip so page k is at world X = 0.
    Engine::Tween::Handle CentrePage(int k, float duration);
    // Next and previous by the page rule: none before page 0, none after the last page.
    void ShowPageButtons();
    void ShowButton(const Engine::Ref<ButtonBase>& button, bool show);
    void SpawnSession(int id);
    void SetModePicture(int mode, const std::vector<std::shared_ptr<Engine::Sprite>>& sprites,
                        std::size_t entry);
    // Flashes the screen and, while it is covered, goes back to the menu music and drops the session.
    void ReturnFlash();
    // The completion flash: while the screen is covered the menu comes back and the session goes.
    void CompleteFlash(int id);
    void EndCelebration();
    // Shows a finished game's picture on its card: play mode 2's, or play mode 3's for any other.
    void MarkFinished(int id);
    void Keep(Engine::Tween::Handle h);
    // The idle hint's next action in the menu: the way to a cleaning game not finished yet (the
    // page button toward its page, then its card); nothing while a game runs or the menu is busy.
    std::optional<QFX::Tutorial::HintAction> NextHint() const;
    // The page holding `t`, or -1.
    int PageOf(const Engine::Transform* t) const;

    bool listening = false;
    Engine::Tween::Sequence zoomTween;
    Engine::Tween::Handle celebrateStep;    // the wait from a completion to its flash
    int celebratedId = -1;                  // the play mode being celebrated
    int finishedOnReturn = -1;              // a finished play mode left mid-celebration, marked by the return
    bool cleanFinished[2] = {false, false}; // the two cleaning games finished in this run
    Engine::Tween::HandleList owned;        // every other tween this panel started
};
