/*
 * Runs the home screen from its intro to the hand-over. OnStart connects the buttons and starts a
 * chain of tweens, each stage started by a delay or by the completion of the one before, that ends
 * in OnPlaySlideEnd making the play button pressable. OnPlayClick builds the next menu hidden,
 * sends the characters off and lets a delayed call swap the two behind the flash. The handles of
 * these tweens stay in tween, tweenMove and owned, so that OnDestroy can stop whatever is still
 * running.
 */
#include "Game/Script/Panel/StartPanel.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Item/FlashScreen.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Panel/IngamePanel.h"
#include "Game/Script/Panel/SettingPanel.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"
#include "QFXLib/Tutorial/Scripts/IdleHint.h"

#include <random>

ENGINE_COMPONENT(StartPanel, "StartPanel");

namespace {
// Slots 0 to 3 move straight to their places; slot 4 comes later and has its own tween.
constexpr std::size_t CharacterCount = 5;

// The two lambdas hold a bare pointer, so the tween must not outlive the transform; the target and
// its Life() are passed along for that reason.
Engine::Tween::Handle MoveTo(Engine::Transform* t, Engine::Vector3 to, float duration) {
    return Engine::Tween::To([t] { return t->Position(); }, [t](Engine::Vector3 p) { t->SetPosition(p); }, to,
                             duration)
        .SetTarget(t, t->Life());
}

// Moves one world axis (0 = x, 1 = y) only.
Engine::Tween::Handle MoveAxis(Engine::Transform* t, int axis, float to, float duration) {
    return Engine::Tween::To([t, axis] { return axis == 0 ? t->Position().x : t->Position().y; },
                             [t, axis](float v) {
                                 // The position is read afresh on each step, so the other axis and
                                 // z keep whatever value something else gives them meanwhile.
                                 Engine::Vector3 p = t->Position();
                                 (axis == 0 ? p.x : p.y) = v;
                                 t->SetPosition(p);
                             },
                             to, duration)
        .SetTarget(t, t->Life());
}

Engine::Tween::Handle RotateZ(Engine::Transform* t, float degrees, float duration) {
    return Engine::Tween::Rotate([t] { return t->Rotation(); },
                                 [t](Engine::Quaternion q) { t->SetRotation(q); },
                                 Engine::Vector3{0, 0, degrees}, duration, Engine::Tween::RotateMode::Fast)
        .SetTarget(t, t->Life());
}

Engine::Tween::Handle ScaleTo(Engine::Transform* t, float uniform, float duration) {
    return Engine::Tween::To([t] { return t->LocalScale(); }, [t](Engine::Vector3 s) { t->SetLocalScale(s); },
                             Engine::Vector3{uniform, uniform, uniform}, duration)
        .SetTarget(t, t->Life());
}
} // namespace

// Gathers all gaps into one log line instead of stopping at the first. Three characters with the
// second one empty give " character (needs 5) character[1]". The intro and the play press use
// these references without further null tests, so they must return when this is false.
// settingButton is left out because OnStart can do without it.
bool StartPanel::CheckSceneData() const {
    std::string missing;
    if (character.size() < CharacterCount)
        missing += " character (needs 5)";
    if (charMovePos.size() < CharacterCount)
        missing += " charMovePos (needs 5)";
    for (std::size_t i = 0; i < character.size() && i < CharacterCount; ++i)
        if (!character[i])
            missing += " character[" + std::to_string(i) + "]";
    for (std::size_t i = 0; i < charMovePos.size() && i < CharacterCount; ++i)
        if (!charMovePos[i])
            missing += " charMovePos[" + std::to_string(i) + "]";
    if (!playMovePos)
        missing += " playMovePos";
    if (!title)
        missing += " title";
    if (!titleMovePos)
        missing += " titleMovePos";
    if (!playButton)
        missing += " playButton";
    if (!missing.empty())
        Engine::Log::Error("[StartPanel] '" + gameObject->Path() + "': not set:" + missing);
    return missing.empty();
}

void StartPanel::OnStart() {
    if (playButton)
        playButton->onClick += Engine::MakeCallback(this, &StartPanel::OnPlayClick);
    if (settingButton)
        settingButton->onClick += Engine::MakeCallback(this, &StartPanel::OnSettingClick);
    PlayStartIntro();
    QFX::Tutorial::IdleHint::Attach(gameObject, [this] { return NextHint(); });
}

// Without a value there is no hint: the button must exist, be interactable and be active in the
// scene.
std::optional<QFX::Tutorial::HintAction> StartPanel::NextHint() const {
    const ButtonBase* play = playButton.Get();
    if (!play || !play->interactable || !play->GetGameObject()->ActiveInHierarchy())
        return std::nullopt;
    return QFX::Tutorial::HintAction::TapOn(play->GetTransform());
}

// Several callbacks capture a plain this, such as the landing of the last character and the end of
// the slide, so they must be stopped before the panel goes.
void StartPanel::OnDestroy() {
    tween.Kill();
    tweenMove.Kill();
    for (auto& h : owned)
        h.Kill();
}

// With incomplete scene data nothing starts, the music included. Otherwise characters 0 to 3
// arrive at 2 s and character 4 lands at 2 + 1.5 = 3.5 s. The button then turns until 6 s, while
// its slide runs from 3.75 s to 6.25 s.
void StartPanel::PlayStartIntro() {
    if (!CheckSceneData())
        return;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBGM();
    owned.push_back(Engine::Tween::Jump([t = title.Get()] { return t->Position(); },
                                        [t = title.Get()](Engine::Vector3 p) { t->SetPosition(p); },
                                        titleMovePos->Position(), 2, 3, IntroMoveTime)
                        .SetTarget(title.Get(), title->Life()));
    for (std::size_t i = 0; i < 4; ++i) {
        // The callback keeps its own reference and tests it, since the character may be gone when
        // the move ends.
        Engine::Ref<CharacterAnimation> c = character[i];
        owned.push_back(MoveTo(c->GetTransform(), charMovePos[i]->Position(), IntroMoveTime).OnComplete([c] {
            if (c)
                c->PlayIdle();
        }));
    }
    Engine::Transform* last = character[4]->GetTransform();
    owned.push_back(MoveAxis(last, 1, charMovePos[4]->Position().y, LastCharacterMoveTime)
                        .SetDelay(LastCharacterDelay)
                        .OnComplete([this] {
                            PlayCharAnim();
                            if (SoundManager* sound = SoundManager::Instance())
                                sound->PlayBorrikHowl();
                            Engine::Transform* button = playButton->GetTransform();
                            // The turn and the slide are separate tweens on one transform: one
                            // writes the rotation, the other only x. The turn has a handle of its
                            // own so that OnPlaySlideEnd can stop it.
                            tween = RotateZ(button, -1440, PlaySlideTime);
                            tweenMove = MoveAxis(button, 0, charMovePos[4]->Position().x, PlaySlideTime)
                                            .SetDelay(PlaySlideDelay)
                                            .OnComplete([this] { OnPlaySlideEnd(); });
                        }));
}

void StartPanel::OnPlaySlideEnd() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayHappy();
    // Two tweens must not write the rotation at once, so the turn is stopped before the button is
    // set upright. With the present timings it ended 0.25 s earlier; the kill matters once the
    // timings change.
    tween.Kill();
    owned.push_back(RotateZ(playButton->GetTransform(), 0, 1));
    // From here on NextHint can offer the button.
    playButton->interactable = true;
}

void StartPanel::PlayCharAnim() {
    auto& random = Engine::Runtime::Current().Random();
    for (auto& c : character) {
        // Both bounds are included, so each of the three animations has the same chance. The draw
        // comes before the null test: an empty slot uses up a random number too.
        const int pick = std::uniform_int_distribution<int>(0, 2)(random);
        if (!c)
            continue;
        if (pick == 0)
            c->PlayHappyAnim();
        else if (pick == 1)
            c->PlayJumpAnim();
        else
            c->PlaySpecialAnim();
    }
}

// Timeline from the press: the button drops for 1 s, the characters walk from 1 s to 3 s and
// shrink from 1.1 s to 3.1 s, and the flash starts at 3.25 s. Lengthening the walk or the
// shrinking means moving FlashAfterPlay as well.
void StartPanel::OnPlayClick() {
    if (!CheckSceneData())
        return;
    // A null menu does not stop the hand-over: the characters still leave and this panel is still
    // destroyed.
    Engine::Ref<Panel> menu =
        HUDSystem::Instance()->Show<IngamePanel>({}, HUDSystem::ShowType::DissmissCurrent);
    // Built now, shown once the flash covers the screen.
    if (menu)
        menu->GetGameObject()->SetActive(false);

    owned.push_back(MoveAxis(playButton->GetTransform(), 1, -10, 1).OnComplete([] {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlayHappy();
    }));
    if (GameManager* game = GameManager::Instance())
        game->InitService();

    const Engine::Vector3 away = playMovePos->Position();
    for (auto& c : character) {
        if (!c)
            continue;
        Engine::Transform* t = c->GetTransform();
        Engine::Ref<CharacterAnimation> ref = c;
        owned.push_back(Engine::Tween::DelayedCall(
                            1,
                            [ref] {
                                if (ref)
                                    ref->PlayMove();
                            },
                            false)
                            .SetTarget(t, t->Life()));
        owned.push_back(MoveTo(t, away, 2).SetDelay(1));
        // The shrinking ends last, 0.1 s after the walk, so it is the tween that switches the
        // character off.
        owned.push_back(
            ScaleTo(t, 0.06f, 2).SetDelay(1.1f).SetEase(Engine::Tween::Ease::Linear).OnComplete([ref] {
                if (ref)
                    ref->GetGameObject()->SetActive(false);
            }));
    }

    // The hand-over is passed on to the flash, which this panel's OnDestroy does not stop, so it
    // holds references that can be tested instead of a plain this.
    Engine::Ref<StartPanel> self = this;
    owned.push_back(Engine::Tween::DelayedCall(
                        FlashAfterPlay,
                        [self, menu] {
                            FlashScreen* flash = FlashScreen::Instance();
                            auto handOver = [self, menu] {
                                if (menu)
                                    menu->GetGameObject()->SetActive(true);
                                if (self)
                                    Engine::GameObject::Destroy(self->GetGameObject());
                            };
                            // Without a flash the swap happens at once, so the menu does not stay
                            // hidden.
                            if (flash)
                                flash->Flash(PlayFlashTime, 0, handOver);
                            else
                                handOver();
                        },
                        false)
                        .SetTarget(this, Life()));
}

void StartPanel::OnSettingClick() {
    HUDSystem::Instance()->Show<SettingPanel>({}, HUDSystem::ShowType::KeepCurrent);
}
