/*
 * Drives the menu strip of play modes and the way into and out of a session. OnStart checks the
 * scene references and runs the intro; after that a page move holds canClick false until the
 * walker has stopped. A spawn request runs zoomTween, which builds the session under
 * sessionSpawnTrans. Completion leads through a celebration and a flash, a return through a flash
 * of its own, and the session is destroyed in the flash's callback. Whether a session runs is read
 * from the children of sessionSpawnTrans, not from a flag.
 */
#include "Game/Script/Panel/IngamePanel.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Item/FlashScreen.h"
#include "Game/Script/Manager/DataManager.h"
#include "Game/Script/Manager/EffectManager.h"
#include "Game/Script/Manager/GameAnalytics.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Manager/ScratchManager.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Panel/SettingPanel.h"
#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"
#include "QFXLib/Tutorial/Scripts/IdleHint.h"

#include <algorithm>
#include <functional>
#include <utility>

ENGINE_COMPONENT(IngamePanel, "IngamePanel");

using QFX::Ads::AdsManager;

namespace {
// Hands the change to the flash. Without one the callback runs before this function returns, so
// callers must have their own state in order before the call.
void Flash(float time, float delay, std::function<void()> covered) {
    if (FlashScreen* flash = FlashScreen::Instance())
        flash->Flash(time, delay, std::move(covered));
    else
        covered(); // no flash in this scene: change at once
}

void ResetScratchOffset() {
    if (ScratchManager* scratch = ScratchManager::Instance())
        scratch->ResetOffset();
}

void MenuMusic() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->ChangeBGM(0);
}
} // namespace

// Collects the names of the unset references into one log entry instead of stopping at the first.
// On false, OnStart returns before it hooks up a button or a listener, which is why the handlers
// use borrik, menu and zoomImage without testing them. The celebration and the picture lists are
// not checked here; they are tested where they are used.
bool IngamePanel::CheckSceneData() const {
    std::string missing;
    if (!borrik)
        missing += " borrik";
    if (!menuTrans)
        missing += " menuTrans";
    if (menu.empty())
        missing += " menu";
    for (std::size_t i = 0; i < menu.size(); ++i)
        if (!menu[i])
            missing += " menu[" + std::to_string(i) + "]";
    // A walk to page k reads borrikMovePos[k], so a shorter list would be read past its end. Extra
    // entries are accepted but must be set as well.
    if (borrikMovePos.size() < menu.size())
        missing += " borrikMovePos (one per page)";
    for (std::size_t i = 0; i < borrikMovePos.size(); ++i)
        if (!borrikMovePos[i])
            missing += " borrikMovePos[" + std::to_string(i) + "]";
    for (std::size_t i = 0; i < playMode.size(); ++i)
        if (!playMode[i])
            missing += " playMode[" + std::to_string(i) + "]";
    if (!sessionSpawnTrans)
        missing += " sessionSpawnTrans";
    if (!zoomImage)
        missing += " zoomImage";
    if (!previousButton || !nextButton || !returnButton || !settingButton || !resetButton)
        missing += " a menu button";
    if (!missing.empty())
        Engine::Log::Error("[IngamePanel] '" + gameObject->Path() + "': not set:" + missing);
    return missing.empty();
}

void IngamePanel::OnStart() {
    if (DataManager* data = DataManager::Instance()) {
        data->LoadSessionData();
        sessionData = data->GetSessionData();
    } else {
        Engine::Log::Error("[IngamePanel] no DataManager in the scene: the play modes have no sessions");
    }
    if (!CheckSceneData())
        return;

    nextButton->onClick += Engine::MakeCallback(this, &IngamePanel::OnNextClick);
    previousButton->onClick += Engine::MakeCallback(this, &IngamePanel::OnPreviousClick);
    returnButton->onClick += Engine::MakeCallback(this, &IngamePanel::OnReturnClick);
    settingButton->onClick += Engine::MakeCallback(this, &IngamePanel::OnSettingClick);
    resetButton->onClick += Engine::MakeCallback(this, &IngamePanel::OnResetClick);

    // The index becomes the mode's id. SpawnSession indexes the session list by id and
    // SetModePicture indexes playMode, so the two lists need the same order.
    for (std::size_t i = 0; i < playMode.size(); ++i)
        playMode[i]->id = static_cast<int>(i);

    PlayIntro();
    AdsManager::Instance()->ShowBanner();
    QFX::Tutorial::IdleHint::Attach(gameObject, [this] { return NextHint(); });

    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnSpawnSession>(
        Engine::MakeCallback(this, &IngamePanel::OnSpawnSession));
    events.RegisterListener<EventKey::OnStarChange>(Engine::MakeCallback(this, &IngamePanel::OnStarChange));
    events.RegisterListener<EventKey::OnCompleteSession>(
        Engine::MakeCallback(this, &IngamePanel::OnCompleteSession));
    // Reached only when the scene data passed the check, so OnDestroy does not try to remove
    // listeners that were never added.
    listening = true;
}

void IngamePanel::OnDestroy() {
    zoomTween.Kill();
    celebrateStep.Kill();
    owned.KillAll();
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnSpawnSession>(Engine::MakeCallback(this, &IngamePanel::OnSpawnSession));
    events.RemoveListener<EventKey::OnStarChange>(Engine::MakeCallback(this, &IngamePanel::OnStarChange));
    events.RemoveListener<EventKey::OnCompleteSession>(
        Engine::MakeCallback(this, &IngamePanel::OnCompleteSession));
}

void IngamePanel::Keep(Engine::Tween::Handle h) {
    // Finished handles are dropped so the list stays as short as what is running.
    owned.Keep(h);
}

// Brings page k to world x 0, provided the page hangs under the strip and so keeps its offset from
// it. With the strip at -5 and the page at 15 the target is -20: the strip shifts by -15 and takes
// the page from 15 to 0. The offset is the same wherever the strip stands, so no start position is
// needed.
Engine::Tween::Handle IngamePanel::CentrePage(int k, float duration) {
    Engine::Transform* strip = menuTrans.Get();
    const float target = strip->Position().x - menu[k]->GetTransform()->Position().x;
    return Engine::Tween::MoveX(strip, target, duration);
}

void IngamePanel::ShowButton(const Engine::Ref<ButtonBase>& button, bool show) {
    if (button)
        button->GetGameObject()->SetActive(show);
}

// With three pages, the first shows only the next button, the middle one both and the last only
// the previous button; a single page shows neither.
void IngamePanel::ShowPageButtons() {
    ShowButton(previousButton, currentMenuId > 0);
    ShowButton(nextButton, currentMenuId < PageCount() - 1);
}

// Scrolls to the last page and back to the first, each step started by the completion of the one
// before. The buttons stay hidden until the end of the chain, and the cards get their canClick
// there too, so nothing can be pressed into the moving strip.
void IngamePanel::PlayIntro() {
    if (hasInit)
        return;
    hasInit = true;
    ShowButton(settingButton, false);
    ShowButton(previousButton, false);
    ShowButton(nextButton, false);
    ShowButton(resetButton, false);
    ShowButton(returnButton, false);

    Engine::Ref<IngamePanel> self = this;
    Keep(Engine::Tween::DelayedCall(
             IntroWait,
             [self] {
                 if (!self)
                     return;
                 const int last = self->PageCount() - 1;
                 // Speed-based, so the value given is a speed and not a time: the way out takes
                 // longer the wider the strip is, while the way back takes a fixed time.
                 self->Keep(self->CentrePage(last, IntroScrollSpeed)
                                .SetSpeedBased()
                                .SetEase(Engine::Tween::Ease::Linear)
                                .OnComplete([self] {
                                    if (!self)
                                        return;
                                    self->Keep(self->CentrePage(0, IntroBackTime).OnComplete([self] {
                                        if (!self)
                                            return;
                                        self->AnimateDoor();
                                        self->ShowButton(self->returnButton, true);
                                        self->ShowButton(self->nextButton, self->PageCount() > 1);
                                        self->ShowButton(self->settingButton, true);
                                        self->ShowButton(self->resetButton, true);
                                    }));
                                }));
             },
             false)
             .SetTarget(this, Life()));
}

void IngamePanel::AnimateDoor() {
    for (auto& item : playMode) {
        if (!item)
            continue;
        item->Animate();
        item->canClick = true;
    }
}

void IngamePanel::OnNextClick() {
    if (!canClick || currentMenuId >= PageCount() - 1)
        return;
    ShowButton(previousButton, true);
    // Refuses further page presses until the walker arrives, so two walks never pull at borrik at
    // once. currentMenuId already names the page being walked to.
    canClick = false;
    ++currentMenuId;
    if (currentMenuId >= PageCount() - 1)
        ShowButton(nextButton, false);

    Engine::Ref<IngamePanel> self = this;
    const int page = currentMenuId;
    // Going forward the walker moves first and the strip follows on arrival; going back the order
    // is reversed.
    borrik->PlayMove();
    Keep(Engine::Tween::MoveX(borrik->GetTransform(), borrikMovePos[page]->Position().x, BorrikWalkTime)
             .SetEase(Engine::Tween::Ease::Linear)
             .OnComplete([self, page] {
                 if (!self)
                     return;
                 self->Keep(self->CentrePage(page, PageScrollTime));
                 self->borrik->PlayIdle();
                 self->canClick = true;
             }));
}

void IngamePanel::OnPreviousClick() {
    if (!canClick || currentMenuId <= 0)
        return;
    ShowButton(nextButton, true);
    canClick = false;
    --currentMenuId;
    if (currentMenuId <= 0)
        ShowButton(previousButton, false);

    Engine::Ref<IngamePanel> self = this;
    const int page = currentMenuId;
    // The strip scrolls first here, and only then does the walker set off. canClick returns at the
    // end of the second step, so the whole move counts as one press.
    Keep(CentrePage(page, PageScrollTime).OnComplete([self, page] {
        if (!self)
            return;
        Engine::Transform* walker = self->borrik->GetTransform();
        // Turned for the walk back and set to 180 again when it ends. OnNextClick sets no turn of
        // its own, so it relies on that final one.
        walker->SetEulerAngles({0, 0, 0});
        self->borrik->PlayMove();
        self->Keep(Engine::Tween::MoveX(walker, self->borrikMovePos[page]->Position().x, BorrikWalkTime)
                       .OnComplete([self] {
                           if (!self)
                               return;
                           self->borrik->PlayIdle();
                           self->borrik->GetTransform()->SetEulerAngles({0, 180, 0});
                           self->canClick = true;
                       }));
    }));
}

std::string IngamePanel::SessionName(const Engine::Template& session) {
    // Keeps what follows the last slash: "Modes/Paint" gives "Paint", and a name without a slash
    // is used whole.
    const std::size_t slash = session.name.rfind('/');
    return slash == std::string::npos ? session.name : session.name.substr(slash + 1);
}

// Looks at the first child only, which is enough because OnSpawnSession refuses a request while
// one is there. During the first part of the zoom this is still null, so callers that care about a
// starting session ask IsZooming as well.
Engine::GameObject* IngamePanel::RunningSession() const {
    if (!sessionSpawnTrans || sessionSpawnTrans->ChildCount() == 0)
        return nullptr;
    return sessionSpawnTrans->GetChild(0)->GetGameObject();
}

void IngamePanel::OnSpawnSession(const EventKey::OnSpawnSession& data) {
    // One session at a time: a request while one is starting or running is not served.
    if (IsZooming() || RunningSession()) {
        Engine::Log::Warning("[IngamePanel] play mode " + std::to_string(data.id) +
                             " asked for while a session is starting or running; ignored");
        return;
    }
    if (GameManager* game = GameManager::Instance())
        game->idSession = data.id;
    ShowButton(settingButton, false);
    ShowButton(nextButton, false);
    ShowButton(previousButton, false);
    ShowButton(resetButton, false);
    AdsManager::Instance()->HideBanner();

    Engine::Transform* zoom = zoomImage.Get();
    // Drawn only while it runs: at rest it is far larger than the screen.
    zoom->GetGameObject()->SetActive(true);
    Engine::Ref<IngamePanel> self = this;
    const int id = data.id;
    // The steps run strictly in turn: move to the position in the event, scale in, hold, close,
    // build the session, wait, open, switch the image off. The session exists only from the first
    // callback on, so killing the sequence before that point means it is never built.
    zoomTween = Engine::Tween::NewSequence();
    zoomTween.Append(Engine::Tween::Move(zoom, data.pos, ZoomMoveTime))
        .Append(Engine::Tween::Scale(zoom, ZoomInScale, ZoomInTime))
        .AppendInterval(ZoomHold)
        .Append(
            Engine::Tween::Scale(zoom, ZoomCloseScale, ZoomCloseTime).SetEase(Engine::Tween::Ease::InBack))
        .AppendCallback([self, id] {
            if (!self)
                return;
            self->SpawnSession(id);
            // Moved back to its parent's origin between closing and opening, so the opening starts
            // there and not at the pressed card.
            self->zoomImage->SetLocalPosition({0, 0, 0});
        })
        .AppendInterval(ZoomOpenWait)
        .Append(Engine::Tween::Scale(zoom, ZoomOpenScale, ZoomOpenTime))
        .AppendCallback([self] {
            if (self)
                self->zoomImage->GetGameObject()->SetActive(false);
        });
    zoomTween.SetTarget(this, Life());
}

void IngamePanel::SpawnSession(int id) {
    const std::shared_ptr<Engine::Template> session =
        sessionData && id >= 0 && id < static_cast<int>(sessionData->session.size())
            ? sessionData->session[id]
            : nullptr;
    // No session data, an id outside the list and an empty entry all end here. With three
    // templates, ids 0 to 2 pass the range test. The zoom sequence carries on and opens onto the
    // menu.
    if (!session) {
        Engine::Log::Error("[IngamePanel] no session template for play mode " + std::to_string(id) + " in '" +
                           SessionData::kAssetName + "'");
        return;
    }
    GameAnalytics::GetSessionStart(SessionName(*session));
    if (!Engine::ObjectLoader::Instantiate(*session, sessionSpawnTrans.Get()))
        Engine::Log::Error("[IngamePanel] the session template '" + session->name + "' could not be built");
}

void IngamePanel::SetModePicture(int mode, const std::vector<std::shared_ptr<Engine::Sprite>>& sprites,
                                 std::size_t entry) {
    // A missing card, a picture list that is too short or a card without an Image leaves the
    // picture as it is. The mode must not be negative, since only its upper end is tested; the
    // callers pass CleanModeA or CleanModeB.
    if (mode >= static_cast<int>(playMode.size()) || !playMode[mode] || entry >= sprites.size())
        return;
    if (auto* image = playMode[mode]->GetComponent<Engine::UI::Image>())
        image->sprite = sprites[entry];
}

void IngamePanel::OnCompleteSession(const EventKey::OnCompleteSession& data) {
    GameAnalytics::GetSessionComplete(data.name);
    ResetScratchOffset();
    AdsManager::Instance()->ShowBanner();
    // The session is still there for the celebration to work with; it goes only in the callback of
    // CompleteFlash.
    if (Celebration* party = celebration.Get())
        party->Play(RunningSession());
    // The child sees the cheer and the confetti before the flash takes the game away.
    Engine::Ref<IngamePanel> self = this;
    const int id = data.id;
    // Kept outside the delayed call so that OnReturnClick can still tell which game was finished
    // after it has cancelled that call.
    celebratedId = id;
    // A second completion within the delay replaces the first, so one completion flash follows and
    // not two.
    celebrateStep.Kill();
    celebrateStep = Engine::Tween::DelayedCall(
                        CelebrationTime,
                        [self, id] {
                            if (self)
                                self->CompleteFlash(id);
                        },
                        false)
                        .SetTarget(this, Life());
}

// Shared by both ways out of a celebration, the completion flash and the return button.
void IngamePanel::EndCelebration() {
    celebrateStep.Kill();
    if (Celebration* party = celebration.Get())
        party->End();
}

void IngamePanel::CompleteFlash(int id) {
    Engine::Ref<IngamePanel> self = this;
    Flash(CompleteFlashTime, CompleteFlashDelay, [self, id] {
        if (!self)
            return;
        MenuMusic();
        self->ShowButton(self->settingButton, true);
        self->ShowButton(self->resetButton, true);
        self->ShowPageButtons();
        self->EndCelebration();
        if (Engine::GameObject* session = self->RunningSession())
            Engine::GameObject::Destroy(session);
        // Asked for once the session is gone and the menu is back, so the menu is ready behind the
        // ad.
        AdsManager* ads = AdsManager::Instance();
        if (ads->HasInters())
            ads->ShowInterstitial([](bool) { GameAnalytics::GetAdsInterAnalytic("Complete_Session"); });
        // Outside the ad's callback on purpose: the card is marked whether or not an ad is shown.
        self->MarkFinished(id);
    });
}

// Index 0 of completeSprite, startSprite and cleanFinished belongs to CleanModeA and index 1 to
// CleanModeB. The id has to be one of the two, because whatever is not CleanModeA is taken as
// CleanModeB.
void IngamePanel::MarkFinished(int id) {
    if (id == CleanModeA)
        SetModePicture(CleanModeA, completeSprite, 0);
    else
        SetModePicture(CleanModeB, completeSprite, 1);
    cleanFinished[id == CleanModeA ? 0 : 1] = true;
}

// Climbs from t through its parents until it meets a page's transform, so a card nested several
// levels deep still finds its page, and a page finds itself. A null t, or a climb past the root,
// gives -1.
int IngamePanel::PageOf(const Engine::Transform* t) const {
    for (; t; t = t->Parent())
        for (std::size_t k = 0; k < menu.size(); ++k)
            if (menu[k] && menu[k]->GetTransform() == t)
                return static_cast<int>(k);
    return -1;
}

// Points at the next press that leads to the first unfinished clean mode, one step per call. With
// its card on page 2 and page 0 showing, it names the next button, names it again on page 1 and
// then names the card. It gives nothing during a page move, a session, a zoom or a celebration,
// nor once both modes are finished.
std::optional<QFX::Tutorial::HintAction> IngamePanel::NextHint() const {
    if (!canClick || RunningSession() || IsZooming() || IsCelebrating())
        return std::nullopt;
    for (int mode : {CleanModeA, CleanModeB}) {
        if (cleanFinished[mode == CleanModeA ? 0 : 1])
            continue;
        const PlayModeItem* card = mode < static_cast<int>(playMode.size())
                                       ? playMode[static_cast<std::size_t>(mode)].Get()
                                       : nullptr;
        // A card takes presses once the intro has opened the doors.
        if (!card || !card->canClick)
            return std::nullopt;
        const int page = PageOf(card->GetTransform());
        if (page < 0)
            return std::nullopt;
        if (page == currentMenuId)
            return QFX::Tutorial::HintAction::TapOn(card->GetTransform());
        const ButtonBase* toward = (page > currentMenuId ? nextButton : previousButton).Get();
        // A hidden button cannot be pressed, so there is no hint until it shows again.
        if (!toward || !toward->GetGameObject()->ActiveInHierarchy())
            return std::nullopt;
        return QFX::Tutorial::HintAction::TapOn(toward->GetTransform());
    }
    return std::nullopt;
}

void IngamePanel::ReturnFlash() {
    Engine::Ref<IngamePanel> self = this;
    Flash(ReturnFlashTime, 0, [self] {
        if (!self)
            return;
        MenuMusic();
        if (Engine::GameObject* session = self->RunningSession())
            Engine::GameObject::Destroy(session);
        // -1 means that no finished game was left. The exchange resets the value as it is read, so
        // a later return does not mark the card again.
        if (self->finishedOnReturn >= 0)
            self->MarkFinished(std::exchange(self->finishedOnReturn, -1));
        // A card pressed during the flash (a return during the zoom leaves the cards uncovered and
        // pressable) has started a new zoom: leave it running.
        if (self->IsZooming())
            return;
        // A return during the zoom leaves the transition where it stopped: put it back at rest.
        self->zoomImage->SetLocalPosition({0, 0, 0});
        self->zoomImage->SetLocalScale({ZoomOpenScale, ZoomOpenScale, ZoomOpenScale});
        self->zoomImage->GetGameObject()->SetActive(false);
    });
}

void IngamePanel::OnReturnClick() {
    // Leaving mid-celebration: the return flash takes the game away and no completion flash follows,
    // but the game was finished, so its card is still marked.
    if (IsCelebrating())
        finishedOnReturn = celebratedId;
    // Has to follow the test above, because it stops the delayed step that a celebration is
    // waiting on.
    EndCelebration();
    ResetScratchOffset();
    // Sent while the session object still exists, since its removal waits for ReturnFlash.
    // CollectionPanel listens for this event and destroys itself on it.
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnReturnIngame{});
    ShowButton(settingButton, true);
    ShowPageButtons();
    ShowButton(resetButton, true);
    AdsManager* ads = AdsManager::Instance();
    ads->ShowBanner();

    // Leaving while the zoom still runs: the session is not started at all.
    const bool zooming = IsZooming();
    // zooming is read before this line because the kill ends the zoom. Asked afterwards, a return
    // before the session is built would look like a press on the bare menu, and ReturnFlash would
    // not put the zoom image back at rest.
    zoomTween.Kill();
    // From the bare menu there is nothing to leave, so neither an ad nor a flash follows.
    if (!RunningSession() && !zooming)
        return;
    // Both branches end in ReturnFlash: after the ad's callback, whatever result it brings, or at
    // once when no ad is ready.
    if (ads->HasInters()) {
        Engine::Ref<IngamePanel> self = this;
        ads->ShowInterstitial([self](bool) {
            GameAnalytics::GetAdsInterAnalytic("Home");
            if (self)
                self->ReturnFlash();
        });
    } else {
        ReturnFlash();
    }
}

void IngamePanel::OnResetClick() {
    Engine::Ref<IngamePanel> self = this;
    Flash(ResetFlashTime, ResetFlashDelay, [self] {
        if (!self)
            return;
        // The pictures change inside the flash's callback. A startSprite list without the entry
        // leaves that card as it was.
        self->SetModePicture(CleanModeA, self->startSprite, 0);
        self->SetModePicture(CleanModeB, self->startSprite, 1);
    });
}

// ItemCoin::Arrive sends this event, so the effect plays for each coin that lands. borrik needs no
// test, because the listener is added only after CheckSceneData has passed.
void IngamePanel::OnStarChange() {
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayEffect(borrik->GetTransform());
}

void IngamePanel::OnSettingClick() {
    HUDSystem::Instance()->Show<SettingPanel>({}, HUDSystem::ShowType::KeepCurrent);
}
