/*
 * Runs the bathroom chores in a fixed order, each step starting the next from a tween's completion
 * or from an event. OnStart plays the intro and hands the floor to the scratch manager; after that
 * OnCompleteScratch moves the game on through OnCompleteClean, and OnSprayBleach carries it from
 * the bottle to the sponge. Tools are enabled and disabled through their canMove flags. hintStep
 * follows the same chain and tells NextHint which chore can be shown; it is None while tools
 * change places.
 */
#include "Game/Script/Session/CleanBathroomSession/CleanBathroomSession.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Item/ClothItem.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Manager/ScratchManager.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Session/CleanBathroomSession/Bleach.h"
#include "Game/Script/Session/CleanBathroomSession/Broom.h"
#include "Game/Script/Session/CleanBathroomSession/CleanEffect.h"
#include "Game/Script/Session/CleanBathroomSession/CleanToilet.h"
#include "Game/Script/Session/CleanBathroomSession/SprayPos.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Tutorial/Scripts/IdleHint.h"

#include <algorithm>

ENGINE_COMPONENT(CleanBathroomSession, "CleanBathroomSession");

namespace {
// Intro.
constexpr float BorrikRise = 5, BorrikRiseSeconds = 1, BorrikRiseDelay = 0.5f;
// The close delay is how long the bubble stays fully open, as it is counted from the end of the
// opening.
constexpr float BubbleSeconds = 0.75f, BubbleOpenDelay = 0.75f, BubbleCloseDelay = 3.5f;
constexpr float BorrikExitY = -15, BorrikExitSeconds = 1;
// Tools in and out.
constexpr float BroomInX = 2, BroomInSeconds = 1.5f, BroomInDelay = 0.5f;
// The out positions lie at x 20 for broom, bottle and sponge alike, and the next tool sets out
// only when the last one has arrived there.
constexpr float BroomOutX = 20, BroomOutSeconds = 1, BroomOutDelay = 0.75f;
constexpr float BleachInX = 2.5f, BleachInSeconds = 1, BleachInDelay = 0.25f;
constexpr float BleachOutX = 20, BleachOutSeconds = 1;
constexpr float SpongeInX = 2, SpongeInSeconds = 1.25f;
constexpr float SpongeOutX = 20, SpongeOutSeconds = 1.25f, SpongeOutDelay = 0.5f;
constexpr float ToiletGrowSeconds = 1, ToiletGrowDelay = 1;
// Ending.
constexpr float EndingWait = 2, EndingEffectSeconds = 3;

// Looked up on each use and null when the scene has none, so callers must test the result; the
// missing surface is logged and the rest of the step goes on.
ScratchManager* Scratch() {
    ScratchManager* scratch = ScratchManager::Instance();
    if (!scratch)
        Engine::Log::Error(
            "CleanBathroomSession: no ScratchManager in the scene; the surface cannot be wiped");
    return scratch;
}
} // namespace

// The counters and hintStep are not fields, so a loaded session starts with no surface done, no
// spot sprayed and no hint.
void CleanBathroomSession::Describe(Engine::Fields<CleanBathroomSession>& f) {
    f.Field("floorDirt", &CleanBathroomSession::floorDirt);
    f.Field("broom", &CleanBathroomSession::broom);
    f.Field("borrik", &CleanBathroomSession::borrik);
    f.Field("bubbleChat", &CleanBathroomSession::bubbleChat);
    f.Field("toiletStain", &CleanBathroomSession::toiletStain);
    f.Field("toiletWater", &CleanBathroomSession::toiletWater);
    f.Field("sponge", &CleanBathroomSession::sponge);
    f.Field("bleach", &CleanBathroomSession::bleach);
    f.Field("sprayPosList", &CleanBathroomSession::sprayPosList);
    f.Field("cleanToiletSession", &CleanBathroomSession::cleanToiletSession);
}

void CleanBathroomSession::Keep(Engine::Tween::Handle h) {
    steps.Keep(h);
}

void CleanBathroomSession::OnStart() {
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnCompleteScratch>(
        Engine::MakeCallback(this, &CleanBathroomSession::OnCompleteClean));
    // The handler takes no argument: the spot's index in the event is not needed here, as the
    // session just counts sprays.
    events.RegisterListener<EventKey::OnSprayBleach>(
        Engine::MakeCallback(this, &CleanBathroomSession::OnSprayBleach));
    listening = true;

    QFX::Tutorial::IdleHint::Attach(gameObject, [this] { return NextHint(); });

    if (SoundManager* sound = SoundManager::Instance())
        sound->ChangeBGM(Music);
    PlayIntro();
    // The floor is made ready while the intro still plays, before the broom arrives. The brush
    // size is set this once and stays in force for the stain.
    if (ScratchManager* scratch = Scratch()) {
        scratch->InitScratchErase(floorDirt.Get());
        scratch->ChangeBrushSize(BrushScaleX, BrushScaleY);
    }
}

// tween holds the intro or floor step now running, since each one overwrites it when it finishes,
// and steps holds the later ones. Killing both keeps a pending callback from reaching a destroyed
// session. listening is set in OnStart, so a session destroyed before it started skips the
// removal.
void CleanBathroomSession::OnDestroy() {
    tween.Kill();
    steps.KillAll();
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnCompleteScratch>(
        Engine::MakeCallback(this, &CleanBathroomSession::OnCompleteClean));
    events.RemoveListener<EventKey::OnSprayBleach>(
        Engine::MakeCallback(this, &CleanBathroomSession::OnSprayBleach));
    listening = false;
}

void CleanBathroomSession::PlayIntro() {
    CharacterAnimation* cub = borrik.Get();
    Engine::Transform* bubble = bubbleChat.Get();
    if (!cub || !bubble) {
        Engine::Log::Error(std::string("CleanBathroomSession '") + gameObject->Name() +
                           "': " + (cub ? "bubbleChat" : "borrik") +
                           " is not set; the floor starts without the intro");
        StartFloor();
        return;
    }
    Engine::Transform* cubT = cub->GetTransform();
    // The rise is relative, 5 up from wherever Borrik was placed; the exit further down is not,
    // and ends at y -15.
    tween = Engine::Tween::MoveY(cubT, BorrikRise, BorrikRiseSeconds)
                .SetRelative()
                .SetDelay(BorrikRiseDelay)
                .OnComplete([this, bubble] {
                    tween = Engine::Tween::Scale(bubble, 1.0f, BubbleSeconds)
                                .SetDelay(BubbleOpenDelay)
                                .OnComplete([this, bubble] {
                                    if (SoundManager* sound = SoundManager::Instance())
                                        sound->PlayCleanBathroom();
                                    tween = Engine::Tween::Scale(bubble, 0.0f, BubbleSeconds)
                                                .SetDelay(BubbleCloseDelay)
                                                .OnComplete([this] {
                                                    CharacterAnimation* c = borrik.Get();
                                                    // Borrik is looked up again because seconds have
                                                    // passed since the intro began. If he is gone, the
                                                    // floor must still be started here, or the game
                                                    // would wait forever.
                                                    if (!c) {
                                                        StartFloor();
                                                        return;
                                                    }
                                                    c->PlayMove();
                                                    tween =
                                                        Engine::Tween::MoveY(c->GetTransform(), BorrikExitY,
                                                                             BorrikExitSeconds)
                                                            .OnComplete([this] {
                                                                if (CharacterAnimation* c2 = borrik.Get())
                                                                    c2->GetGameObject()->SetActive(false);
                                                                StartFloor();
                                                            });
                                                });
                                });
                });
}

void CleanBathroomSession::StartFloor() {
    Broom* b = broom.Get();
    if (!b)
        return;
    // canMove is set on arrival, 2 s after the call, so a broom loaded with it false ignores the
    // finger while it slides in. The hint opens at the same moment.
    tween = Engine::Tween::MoveX(b->GetTransform(), BroomInX, BroomInSeconds)
                .SetEase(Engine::Tween::Ease::InOutBack)
                .SetDelay(BroomInDelay)
                .OnComplete([this] {
                    if (Broom* b2 = broom.Get())
                        b2->canMove = true;
                    hintStep = HintStep::Floor;
                });
}

// One handler serves three surfaces and tells them apart by order alone: event 0 is the floor, 1
// the stain, and 2 the toilet game, which raises the same event from CleanToilet::Drained. An
// extra event would therefore push the game on by one chore.
void CleanBathroomSession::OnCompleteClean() {
    const int which = cleanCount++;
    // The finished chore's hint is dropped before the next step begins; that step sets its own
    // once its tool is ready.
    if (which <= 2)
        hintStep = HintStep::None;
    switch (which) {
    case 0:
        StartBleach();
        break;
    case 1:
        StartToilet();
        break;
    case 2:
        PlayEnding();
        break;
    default:
        break; // a surface beyond the last one: only counted
    }
}

void CleanBathroomSession::StartBleach() {
    Broom* b = broom.Get();
    if (!b)
        return;
    // The broom is locked first, or a drag would fight the tween that takes it out. It is gone
    // after 1.75 s, and the bottle is in place 1.25 s later.
    b->canMove = false;
    Keep(Engine::Tween::MoveX(b->GetTransform(), BroomOutX, BroomOutSeconds)
             .SetDelay(BroomOutDelay)
             .OnComplete([this] {
                 Bleach* bottle = bleach.Get();
                 if (!bottle)
                     return;
                 Keep(Engine::Tween::MoveX(bottle->GetTransform(), BleachInX, BleachInSeconds)
                          .SetEase(Engine::Tween::Ease::InOutBack)
                          .SetDelay(BleachInDelay)
                          .OnComplete([this] { hintStep = HintStep::Bleach; }));
                 // The spots appear as the bottle sets out, ahead of its arrival. They must be
                 // active by then, because MoveBleach passes over hidden ones.
                 for (const Engine::Ref<SprayPos>& spot : sprayPosList)
                     if (SprayPos* s = spot.Get())
                         s->GetGameObject()->SetActive(true);
             }));
}

void CleanBathroomSession::OnSprayBleach() {
    ++bleachCount;
    // Equality makes the change to the sponge happen once: with three spots, sprays one and two
    // are just counted and the third goes on. The bottle aims at its own sprayPos list while this
    // counts against sprayPosList, so both need the same number of spots.
    if (bleachCount != static_cast<int>(sprayPosList.size()))
        return;
    hintStep = HintStep::None;
    if (Bleach* bottle = bleach.Get())
        bottle->canMove = false;
    StartStain();
}

// The sponge is activated only after the bottle has left, then slides in. The scratch manager is
// switched from the floor to the stain on the sponge's arrival, so the stain is not yet the
// surface being wiped while the tools change.
void CleanBathroomSession::StartStain() {
    Bleach* bottle = bleach.Get();
    if (!bottle)
        return;
    Keep(Engine::Tween::MoveX(bottle->GetTransform(), BleachOutX, BleachOutSeconds).OnComplete([this] {
        ClothItem* s = sponge.Get();
        if (!s)
            return;
        s->GetGameObject()->SetActive(true);
        Keep(Engine::Tween::MoveX(s->GetTransform(), SpongeInX, SpongeInSeconds)
                 .SetEase(Engine::Tween::Ease::InOutBack)
                 .OnComplete([this] {
                     if (ClothItem* s2 = sponge.Get())
                         s2->canMove = true;
                     hintStep = HintStep::Stain;
                     if (ScratchManager* scratch = Scratch()) {
                         // The stain is scrubbed under the finger with the floor's brush.
                         scratch->ResetOffset();
                         scratch->InitScratchErase(toiletStain.Get());
                     }
                 }));
    }));
}

// Locks the sponge, takes it out in 1.75 s and then shows the toilet game, which grows to full
// size over one second after a one-second delay.
void CleanBathroomSession::StartToilet() {
    ClothItem* s = sponge.Get();
    if (!s)
        return;
    s->canMove = false;
    Keep(Engine::Tween::MoveX(s->GetTransform(), SpongeOutX, SpongeOutSeconds)
             .SetDelay(SpongeOutDelay)
             .OnComplete([this] {
                 CleanToilet* game = cleanToiletSession.Get();
                 if (!game)
                     return;
                 game->GetGameObject()->SetActive(true);
                 // This can be set before the toilet game has grown, because CleanToilet::NextHint
                 // keeps its own hintTool and gives nothing while that is None.
                 hintStep = HintStep::Toilet;
                 Keep(Engine::Tween::Scale(game->GetTransform(), 1.0f, ToiletGrowSeconds)
                          .SetDelay(ToiletGrowDelay));
             }));
}

// The sparkle starts after 2 s and lasts 3, so OnCompleteSession goes out 5 s after the last
// surface. Both delayed calls are kept in steps, so leaving early kills whichever is pending and
// no completion is reported.
void CleanBathroomSession::PlayEnding() {
    if (Engine::GameObject* water = toiletWater.Get())
        water->SetActive(false);
    Keep(Engine::Tween::DelayedCall(
             EndingWait,
             [this] {
                 Keep(BathroomCleanEffect(this, EndingEffectSeconds, [this] {
                     // Without a GameManager the session is still reported, with id 0 and its
                     // name.
                     int id = 0;
                     if (GameManager* game = GameManager::Instance())
                         id = game->idSession;
                     QFX::EventDispatcher::Instance().Dispatch(
                         EventKey::OnCompleteSession{.id = id, .name = SessionName});
                 }));
             },
             true)
             .SetTarget(this, Life()));
}

// Picks the hint from hintStep, then checks the tool itself: a missing or locked tool, or a
// missing surface, gives no hint. It changes nothing, so it can be asked at any time.
std::optional<QFX::Tutorial::HintAction> CleanBathroomSession::NextHint() const {
    using QFX::Tutorial::HintAction;
    switch (hintStep) {
    case HintStep::Floor: {
        // Swept under the finger: the strokes go over the floor itself.
        Broom* b = broom.Get();
        if (!b || !b->canMove || !floorDirt || !floorDirt->GetRectTransform())
            return std::nullopt;
        return HintAction::Wipe(b->GetTransform()->Position(), floorDirt->GetRectTransform()->WorldRect())
            .Within(b->limitLeft.Get(), b->limitRight.Get(), b->limitUp.Get(), b->limitDown.Get())
            .Moving(b->GetComponent<Engine::UI::Image>());
    }
    case HintStep::Bleach: {
        // The bottle carried so that its nozzle comes onto the first spot not yet sprayed.
        Bleach* bottle = bleach.Get();
        if (!bottle || !bottle->canMove || !bottle->head)
            return std::nullopt;
        // The drag must end where the bottle stands, not where its nozzle does, so the nozzle's
        // offset is taken off the spot. With the bottle at (2.5, 0) and the nozzle at (1.5, 1) the
        // offset is (-1, 1); a spot at (-2, 3) then gives the stop (-1, 2), which puts the nozzle
        // on the spot.
        const Engine::Vector3 at = bottle->GetTransform()->Position();
        const Engine::Vector3 nozzle = bottle->head->Position() - at;
        for (const Engine::Ref<SprayPos>& spot : bottle->sprayPos)
            if (SprayPos* s = spot.Get(); s && !s->hasFilled)
                return HintAction::Drag(at, s->GetTransform()->Position() - nozzle)
                    .Carrying(bottle->GetComponent<Engine::UI::Image>());
        return std::nullopt;
    }
    // Built like the floor's hint, with the stain as the surface and the sponge's own limits.
    // StartToilet clears canMove, which closes it.
    case HintStep::Stain: {
        ClothItem* s = sponge.Get();
        if (!s || !s->canMove || !toiletStain || !toiletStain->GetRectTransform())
            return std::nullopt;
        return HintAction::Wipe(s->GetTransform()->Position(), toiletStain->GetRectTransform()->WorldRect())
            .Within(s->limitLeft.Get(), s->limitRight.Get(), s->limitUp.Get(), s->limitDown.Get())
            .Moving(s->GetComponent<Engine::UI::Image>());
    }
    case HintStep::Toilet:
        if (CleanToilet* game = cleanToiletSession.Get())
            return game->NextHint();
        return std::nullopt;
    case HintStep::None:
        break;
    }
    return std::nullopt;
}
