/*
 * Runs the classroom chores as a chain of tweens and events in which each link starts the next.
 * OnStart registers the listeners and plays the intro, which leads into StartPutAway, and
 * OnPutItem counts the things until AllPutAway brings in the cloth. From then on cleanCount
 * decides in OnCompleteClean whether StartFloor, StartBoard or Ending comes next, the first two
 * after the pause of CleanEffect. hintStep is kept in step with this, so NextHint points at a
 * chore only once it is ready. One ScratchManager serves all three surfaces, so the floor and
 * board steps hand it a new image, brush size and offset setting.
 */
#include "Game/Script/Session/ClassromSession/CleanClassroomSession.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Item/ClothItem.h"
#include "Game/Script/Item/ItemInteract.h"
#include "Game/Script/Manager/EffectManager.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Manager/ScratchManager.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Session/ClassromSession/Vacuum.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Tutorial/Scripts/IdleHint.h"

#include <algorithm>
#include <string>

ENGINE_COMPONENT(CleanClassroomSession, "CleanClassroomSession");

namespace {
using Engine::Tween::Ease;

constexpr int ClassroomMusic = 3;

// Intro.
constexpr float BubbleDelay = 0.75f, BubbleTime = 0.75f, BubbleHold = 3.5f;
constexpr float BorrikExitX = -15, BorrikExitTime = 1;
// Chore 1.
constexpr float CanRiseTime = 1, PulseGrow = 0.2f, PulseTime = 0.25f, SpotOutlineAlpha = 0.5f;
constexpr float LidTurn = 180, LidTime = 1, CanAwayY = -10, CanAwayTime = 1;
// Cloth and vacuum both come to rest at ToolInX when their chore begins.
constexpr float ToolInX = 2, ClothInTime = 1.25f;
// Surfaces.
constexpr float CleanTime = 2, LastCleanTime = 2.5f;
// Chore 3.
constexpr float ClothAwayDelay = 0.2f, ToolAwayX = 15, ClothAwayTime = 1;
// Table 0 goes to minus TableAsideX and table 1 to plus it, so to x -20 and x 20, which opens the
// floor between them.
constexpr float TableAsideX = 20, TableAsideTime = 1.25f, VacuumInDelay = 0.5f, VacuumInTime = 1;
constexpr float FloorBrush = 1.5f;
// Chore 4 and the ending.
constexpr float VacuumAwayX = -20, VacuumAwayTime = 1.5f;
// StartBoard moves the session by -ZoomDrop and Ending by +ZoomDrop, both relative, so a session
// at y 0 goes to -5 and back to 0. Separate values would leave the view off its starting height.
constexpr float ZoomDrop = 5, ZoomScale = 1.5f, ZoomTime = 2, LimitRaise = 2, BoardBrush = 1;
constexpr float BrushInTime = 1, BrushAwayTime = 1, TableBackTime = 0.5f;

// Accepts null because a spot need not have an Image of its own; the callers pass the result of
// GetComponent straight in.
void SetAlpha(Engine::UI::Image* image, float alpha) {
    if (image)
        image->color.a = alpha;
}
} // namespace

// Only what is set from outside is listed. Run-time state such as itemCount, cleanCount and the
// tables' start positions stays out, since OnStart and the chores fill it in.
void CleanClassroomSession::Describe(Engine::Fields<CleanClassroomSession>& f) {
    f.Field("itemInteract", &CleanClassroomSession::itemInteract);
    f.Field("itemTargetTrans", &CleanClassroomSession::itemTargetTrans);
    f.Field("borrik", &CleanClassroomSession::borrik);
    f.Field("bubbleChat", &CleanClassroomSession::bubbleChat);
    f.Field("trashCanTrans", &CleanClassroomSession::trashCanTrans);
    f.Field("trashCanMovePos", &CleanClassroomSession::trashCanMovePos);
    f.Field("trashCanLid", &CleanClassroomSession::trashCanLid);
    f.Field("cloth", &CleanClassroomSession::cloth);
    f.Field("tableStainImage", &CleanClassroomSession::tableStainImage);
    f.Field("vacuum", &CleanClassroomSession::vacuum);
    f.Field("floorDirt", &CleanClassroomSession::floorDirt);
    f.Field("tableTrans", &CleanClassroomSession::tableTrans);
    f.Field("brush", &CleanClassroomSession::brush);
    f.Field("boardStain", &CleanClassroomSession::boardStain);
    f.Field("limitTrans", &CleanClassroomSession::limitTrans);
}

// Gives null both for an index past the end and for an entry that is not set, so callers need a
// single test.
Engine::Transform* CleanClassroomSession::Table(std::size_t i) const {
    return i < tableTrans.size() ? tableTrans[i].Get() : nullptr;
}

// Ties a timeline to this component's life and keeps its handle in steps, so OnDestroy can kill
// it. Every timeline whose callback captures this and is not held in tween should go through here.
void CleanClassroomSession::TrackStep(Engine::Tween::Handle step) {
    step.SetTarget(this, Life());
    steps.Keep(step);
}

// Gathers all unset references into one log line and then carries on. The game still runs with
// gaps because the later steps test each reference before using it.
void CleanClassroomSession::OnStart() {
    std::string missing;
    if (!borrik)
        missing += " borrik";
    if (!bubbleChat)
        missing += " bubbleChat";
    if (!trashCanTrans || !trashCanMovePos || !trashCanLid)
        missing += " trashCanTrans/trashCanMovePos/trashCanLid";
    if (!cloth || !tableStainImage)
        missing += " cloth/tableStainImage";
    if (!vacuum || !floorDirt)
        missing += " vacuum/floorDirt";
    if (!Table(0) || !Table(1))
        missing += " tableTrans (two tables)";
    if (!brush || !boardStain || !limitTrans)
        missing += " brush/boardStain/limitTrans";
    if (itemInteract.size() != itemTargetTrans.size())
        missing += " itemTargetTrans (one per item of itemInteract)";
    if (!missing.empty())
        Engine::Log::Error("[CleanClassroom] '" + gameObject->Path() + "': not set:" + missing);

    // The tables' places have to be read now, before StartFloor pushes them aside; Ending brings
    // them back to these x values.
    if (Engine::Transform* t = Table(0))
        tableStartPos = t->Position();
    if (Engine::Transform* t = Table(1))
        tableStartPos1 = t->Position();

    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnHoldingItem>(
        Engine::MakeCallback(this, &CleanClassroomSession::OnHoldingItem));
    events.RegisterListener<EventKey::OnEndDragItem>(
        Engine::MakeCallback(this, &CleanClassroomSession::OnEndDragItem));
    events.RegisterListener<EventKey::OnPutItem>(
        Engine::MakeCallback(this, &CleanClassroomSession::OnPutItem));
    events.RegisterListener<EventKey::OnCompleteScratch>(
        Engine::MakeCallback(this, &CleanClassroomSession::OnCompleteClean));
    // Tells OnDestroy that there are listeners to take off; it stays false if OnStart never ran.
    listening = true;

    if (ScratchManager* scratch = ScratchManager::Instance())
        scratch->InitScratchErase(tableStainImage.Get());
    else
        Engine::Log::Error("[CleanClassroom] no ScratchManager: the surfaces cannot be wiped");

    QFX::Tutorial::IdleHint::Attach(gameObject, [this] { return NextHint(); });

    if (CharacterAnimation* cub = borrik.Get())
        cub->PlayMenuAnim();
    PlayIntro();
    if (SoundManager* sound = SoundManager::Instance())
        sound->ChangeBGM(ClassroomMusic);
}

// Stops the session's own timelines first, then settles the borrowed sparkle, then takes off the
// listeners with the same object and method pairs that OnStart registered.
void CleanClassroomSession::OnDestroy() {
    tween.Kill();
    steps.KillAll();
    // The sparkle's pending end belongs to the effect manager; ending it now hides the sparkle, and
    // its step into this session's next chore does nothing any more.
    completed = true;
    // completed has to be set before this call. Complete() runs the pending callback at once, and
    // the guard in CleanEffect would otherwise start the next chore on a session that is being
    // destroyed.
    cleanEffectStep.Complete();
    if (listening) {
        auto& events = QFX::EventDispatcher::Instance();
        events.RemoveListener<EventKey::OnHoldingItem>(
            Engine::MakeCallback(this, &CleanClassroomSession::OnHoldingItem));
        events.RemoveListener<EventKey::OnEndDragItem>(
            Engine::MakeCallback(this, &CleanClassroomSession::OnEndDragItem));
        events.RemoveListener<EventKey::OnPutItem>(
            Engine::MakeCallback(this, &CleanClassroomSession::OnPutItem));
        events.RemoveListener<EventKey::OnCompleteScratch>(
            Engine::MakeCallback(this, &CleanClassroomSession::OnCompleteClean));
        listening = false;
    }
}

// Plays the bubble, the spoken task and Borrik's exit as one sequence and then opens the first
// chore. Without a bubble or Borrik it goes straight to StartPutAway, so the game cannot hang on a
// missing actor.
void CleanClassroomSession::PlayIntro() {
    Engine::Transform* bubble = bubbleChat.Get();
    Engine::Transform* cub = borrik ? borrik->GetTransform() : nullptr;
    if (!bubble || !cub) {
        StartPutAway();
        return;
    }
    Engine::Tween::Sequence intro = Engine::Tween::NewSequence();
    // The bubble starts to grow after 0.75 s and is full at 1.5 s, when the voice begins. It holds
    // for 3.5 s, shrinks for 0.75 s, and Borrik walks off from 5.75 s to 6.75 s.
    intro.Append(Engine::Tween::Scale(bubble, 1.0f, BubbleTime).SetDelay(BubbleDelay))
        .AppendCallback([] {
            if (SoundManager* sound = SoundManager::Instance())
                sound->PlayCleanClassroom();
        })
        .Append(Engine::Tween::Scale(bubble, 0.0f, BubbleTime).SetDelay(BubbleHold))
        .AppendCallback([this] {
            if (CharacterAnimation* c = borrik.Get()) {
                c->GetTransform()->SetEulerAngles({0, 0, 0});
                c->PlayMove();
            }
        })
        .Append(Engine::Tween::MoveX(cub, BorrikExitX, BorrikExitTime))
        .AppendCallback([this] {
            if (CharacterAnimation* c = borrik.Get())
                c->GetGameObject()->SetActive(false);
            StartPutAway();
        });
    intro.SetTarget(this, Life());
    tween = intro;
}

// Raises the trash can and only then lets the things be dragged, so nothing is dropped on a can
// that is still moving. If the can or its height marker is not set, the things are enabled at
// once.
void CleanClassroomSession::StartPutAway() {
    Engine::Transform* can = trashCanTrans.Get();
    Engine::Transform* height = trashCanMovePos.Get();
    auto enableItems = [this] {
        for (std::size_t i = 0; i < itemInteract.size(); ++i) {
            ItemInteract* item = itemInteract[i].Get();
            if (!item)
                continue;
            item->canDrag = true;
            // Items and targets are paired by index; an item with no partner in the shorter list
            // gets a null target.
            item->SetMovePos(i < itemTargetTrans.size() ? itemTargetTrans[i].Get() : nullptr);
            item->PlayTut();
        }
        hintStep = HintStep::PutAway;
    };
    if (!can || !height) {
        enableItems();
        return;
    }
    tween = Engine::Tween::MoveY(can, height->Position().y, CanRiseTime)
                .SetEase(Ease::InOutBack)
                .OnComplete(enableItems)
                .SetTarget(this, Life());
}

// Shows where the held thing belongs by making its target pulse. The pulse lives in tween, so the
// one before is killed first and at most one runs.
void CleanClassroomSession::OnHoldingItem(const EventKey::OnHoldingItem& data) {
    Engine::Transform* spot = data.transform.Get();
    if (!spot)
        return;
    tween.Kill();
    Engine::Transform* pulsing = spot;
    if (data.itemType == ItemType::Trash) {
        // A Trash item's target sits inside the can, so its parent, the can itself, is what should
        // pulse.
        pulsing = spot->Parent();
        if (!pulsing)
            return;
    } else {
        SetAlpha(spot->GetComponent<Engine::UI::Image>(), SpotOutlineAlpha);
    }
    // Grows from the present scale, so from 1 to 1.2 in 0.25 s and back, without end until tween
    // is killed. It relies on OnEndDragItem putting the scale back to 1; otherwise each new pulse
    // would start from a larger size.
    tween = Engine::Tween::Scale(pulsing, pulsing->LocalScale().x + PulseGrow, PulseTime)
                .SetLoops(-1, Engine::Tween::LoopType::Yoyo);
}

// Undoes what OnHoldingItem did. Killing the pulse leaves the target at whatever size it had
// reached, hence the explicit reset to 1, and a spot's outline goes back to invisible.
void CleanClassroomSession::OnEndDragItem(const EventKey::OnEndDragItem& data) {
    tween.Kill();
    Engine::Transform* spot = data.transform.Get();
    if (!spot)
        return;
    if (data.itemType == ItemType::Trash) {
        if (Engine::Transform* can = spot->Parent())
            can->SetLocalScale({1, 1, 1});
    } else {
        spot->SetLocalScale({1, 1, 1});
        SetAlpha(spot->GetComponent<Engine::UI::Image>(), 0);
    }
}

void CleanClassroomSession::OnPutItem(const EventKey::OnPutItem& /*data*/) {
    ++itemCount;
    // Tested for equality, so the step to the next chore is taken once: with five things the fifth
    // call starts it, and a sixth would only raise the count.
    if (itemCount == static_cast<int>(itemInteract.size()))
        AllPutAway();
}

// Closes the first chore: the lid turns, the can sinks and the cloth comes in, one after the
// other. Each part is added only if its object is set, and the hint for the table waits for the
// end, 1 + 1 + 1.25 = 3.25 s with all of them.
void CleanClassroomSession::AllPutAway() {
    hintStep = HintStep::None;
    Engine::Tween::Sequence away = Engine::Tween::NewSequence();
    if (Engine::Transform* lid = trashCanLid.Get())
        away.Append(
            Engine::Tween::Rotate(lid, {0, 0, LidTurn}, LidTime, Engine::Tween::RotateMode::WorldAxisAdd));
    if (Engine::Transform* can = trashCanTrans.Get())
        away.Append(Engine::Tween::MoveY(can, CanAwayY, CanAwayTime));
    if (ClothItem* c = cloth.Get())
        away.Append(Engine::Tween::MoveX(c->GetTransform(), ToolInX, ClothInTime).SetEase(Ease::InOutBack));
    away.AppendCallback([this] { hintStep = HintStep::Table; });
    TrackStep(away);
}

// The event does not say which surface was finished, so the order of the calls has to be table,
// floor, board.
void CleanClassroomSession::OnCompleteClean() {
    // Takes the count before raising it: the first call sees 0 for the table, the second 1 for the
    // floor, the third 2 for the board.
    const int surface = cleanCount++;
    if (surface <= 2)
        hintStep = HintStep::None;
    switch (surface) {
    case 0:
        // The tool is stopped right away, not when the next chore starts, so it cannot be dragged
        // about during the sparkle.
        if (ClothItem* c = cloth.Get())
            c->canMove = false;
        CleanEffect(CleanTime, [this] { StartFloor(); });
        break;
    case 1:
        if (Vacuum* v = vacuum.Get())
            v->canMove = false;
        CleanEffect(CleanTime, [this] { StartBoard(); });
        break;
    case 2:
        Ending();
        break;
    default:
        break; // every surface is done: only counted
    }
}

// Wraps next in a check that the session still exists and is not completed, because the effect
// manager may hold the callback longer than the session lives. The Ref is captured for that
// purpose; a bare this could not be tested.
void CleanClassroomSession::CleanEffect(float time, std::function<void()> next) {
    Engine::Ref<CleanClassroomSession> self = this;
    auto guarded = [self, next = std::move(next)] {
        if (self && !self->completed)
            next();
    };
    if (EffectManager* effects = EffectManager::Instance()) {
        effects->PlayCleanEffect(time, guarded);
        // Has to be read after PlayCleanEffect, so that the handle kept for OnDestroy is the one
        // for this sparkle.
        cleanEffectStep = effects->tween;
        return;
    }
    // No effect manager in this scene: the game still goes on after the same pause.
    TrackStep(Engine::Tween::DelayedCall(time, guarded, true));
}

// Swaps the cloth for the vacuum. After 0.2 s the cloth leaves in 1 s; then the tables part while
// the vacuum drives in.
void CleanClassroomSession::StartFloor() {
    ClothItem* c = cloth.Get();
    if (c)
        c->canMove = false;
    Engine::Tween::Sequence floor = Engine::Tween::NewSequence();
    floor.AppendInterval(ClothAwayDelay);
    if (c)
        floor.Append(Engine::Tween::MoveX(c->GetTransform(), ToolAwayX, ClothAwayTime));
    // These moves are tracked as timelines of their own so that they overlap: the tables take 1.25
    // s, while the vacuum waits 0.5 s and arrives at 1.5 s, after the tables have cleared. The
    // floor hint begins on its arrival.
    floor.AppendCallback([this] {
        if (Engine::Transform* t = Table(0))
            TrackStep(Engine::Tween::MoveX(t, -TableAsideX, TableAsideTime));
        if (Engine::Transform* t = Table(1))
            TrackStep(Engine::Tween::MoveX(t, TableAsideX, TableAsideTime));
        Vacuum* v = vacuum.Get();
        if (v)
            TrackStep(Engine::Tween::MoveX(v->GetTransform(), ToolInX, VacuumInTime)
                          .SetDelay(VacuumInDelay)
                          .OnComplete([this] { hintStep = HintStep::Floor; }));
        if (ScratchManager* scratch = ScratchManager::Instance()) {
            // The dirt goes where the nozzle passes, not under the finger.
            scratch->offset = v ? v->GetOffset() : Engine::Vector3{};
            scratch->isOffset = true;
            scratch->InitScratchErase(floorDirt.Get());
            scratch->ChangeBrushSize(FloorBrush, FloorBrush);
        }
    });
    TrackStep(floor);
}

// Sends the vacuum away, closes in on the board and brings the brush. There is no camera move
// here: the session's own transform is lowered and enlarged, and what hangs below it follows.
void CleanClassroomSession::StartBoard() {
    Vacuum* v = vacuum.Get();
    Engine::Tween::Sequence board = Engine::Tween::NewSequence();
    if (v) {
        v->canMove = false;
        board.Append(Engine::Tween::MoveX(v->GetTransform(), VacuumAwayX, VacuumAwayTime));
    }
    Engine::Transform* self = GetTransform();
    // Join runs the scaling alongside the move, so both end together after 2 s.
    board.Append(Engine::Tween::MoveY(self, -ZoomDrop, ZoomTime).SetRelative())
        .Join(Engine::Tween::Scale(self, ZoomScale, ZoomTime))
        .AppendCallback([this] {
            // Done only when the zoom has ended, since the limit is set by its position at that
            // moment, 2 units above where the zoom left it.
            if (Engine::Transform* limit = limitTrans.Get()) {
                Engine::Vector3 p = limit->Position();
                limit->SetPosition({p.x, p.y + LimitRaise, p.z});
            }
            if (ScratchManager* scratch = ScratchManager::Instance()) {
                // The offset was the vacuum's nozzle; the brush wipes without it, so it has to be
                // switched off before the board is used.
                scratch->isOffset = false;
                scratch->InitScratchErase(boardStain.Get());
                scratch->ChangeBrushSize(BoardBrush, BoardBrush);
            }
        });
    if (ClothItem* b = brush.Get())
        board.Append(Engine::Tween::Move(b->GetTransform(), {0, 0, 0}, BrushInTime).SetEase(Ease::InOutBack))
            .AppendCallback([this] {
                // The brush becomes movable only on arrival. Dragging it earlier would fight with
                // the tween that is still setting its position.
                if (ClothItem* tool = brush.Get())
                    tool->canMove = true;
                hintStep = HintStep::Board;
            });
    TrackStep(board);
}

// Runs StartBoard backwards: brush away, view back out, tables home, then a last sparkle before
// CompleteSession.
void CleanClassroomSession::Ending() {
    ClothItem* b = brush.Get();
    Engine::Tween::Sequence ending = Engine::Tween::NewSequence();
    if (b) {
        b->canMove = false;
        ending.Append(Engine::Tween::MoveX(b->GetTransform(), ToolAwayX, BrushAwayTime));
    }
    Engine::Transform* self = GetTransform();
    // The move is relative and cancels the earlier drop, but the scale goes to a fixed 1, so the
    // session is expected to have started at scale 1.
    ending.Append(Engine::Tween::MoveY(self, ZoomDrop, ZoomTime).SetRelative())
        .Join(Engine::Tween::Scale(self, 1.0f, ZoomTime))
        .AppendCallback([this] {
            // Waits for the view to be back, because the start positions were taken at the
            // original scale and would not fit while the session is enlarged. The tables need 0.5
            // s and are in place well before the 2.5 s sparkle ends.
            if (Engine::Transform* t = Table(0))
                TrackStep(Engine::Tween::MoveX(t, tableStartPos.x, TableBackTime));
            if (Engine::Transform* t = Table(1))
                TrackStep(Engine::Tween::MoveX(t, tableStartPos1.x, TableBackTime));
            CleanEffect(LastCleanTime, [this] { CompleteSession(); });
        });
    TrackStep(ending);
}

// Sends the completion event at most once. The flag is set before the dispatch, so a listener that
// leads back here finds the work done, and NextHint falls silent as well.
void CleanClassroomSession::CompleteSession() {
    if (completed)
        return;
    completed = true;
    GameManager* game = GameManager::Instance();
    QFX::EventDispatcher::Instance().Dispatch(
        EventKey::OnCompleteSession{.id = game ? game->idSession : 0, .name = std::string(SessionName)});
}

namespace {
// The tool wiping its surface: from where it is, to and fro over the surface inside its reach.
std::optional<QFX::Tutorial::HintAction> Wipe(const ClothItem* tool, const Engine::UI::Image* surface,
                                              Engine::Vector2 reach = {}) {
    // canMove is part of the test, so no hint is given for a tool that would not follow the
    // finger.
    if (!tool || !tool->canMove || !surface || !surface->GetRectTransform())
        return std::nullopt;
    return QFX::Tutorial::HintAction::Wipe(tool->GetTransform()->Position(),
                                           surface->GetRectTransform()->WorldRect(), reach)
        .Within(tool->limitLeft.Get(), tool->limitRight.Get(), tool->limitUp.Get(), tool->limitDown.Get())
        .Moving(tool->GetComponent<Engine::UI::Image>());
}
} // namespace

// Reads state and changes nothing, so the idle hint can ask at any time. hintStep picks the chore,
// and the references are tested again on each call.
std::optional<QFX::Tutorial::HintAction> CleanClassroomSession::NextHint() const {
    using QFX::Tutorial::HintAction;
    if (completed)
        return std::nullopt;
    switch (hintStep) {
    case HintStep::PutAway:
        // The first thing still lying about, onto its own spot or into the can.
        for (std::size_t i = 0; i < itemInteract.size() && i < itemTargetTrans.size(); ++i) {
            ItemInteract* item = itemInteract[i].Get();
            Engine::Transform* spot = itemTargetTrans[i].Get();
            // A thing whose parent is already its spot has been put away and is passed over, as is
            // one that cannot be dragged now.
            if (!item || !spot || !item->canDrag || item->GetTransform()->Parent() == spot)
                continue;
            return HintAction::Drag(item->GetTransform()->Position(), spot->Position())
                .Carrying(item->GetComponent<Engine::UI::Image>(), spot);
        }
        return std::nullopt;
    case HintStep::Table:
        return Wipe(cloth.Get(), tableStainImage.Get());
    case HintStep::Floor: {
        // The dirt goes where the nozzle passes: the strokes are the vacuum's, shifted by its nozzle.
        Vacuum* v = vacuum.Get();
        // Written out instead of calling Wipe, which takes a ClothItem; the vacuum is a type of
        // its own and also needs its nozzle offset as the reach.
        if (!v || !v->canMove || !floorDirt || !floorDirt->GetRectTransform())
            return std::nullopt;
        return HintAction::Wipe(v->GetTransform()->Position(), floorDirt->GetRectTransform()->WorldRect(),
                                v->GetOffset().XY())
            .Within(v->limitLeft.Get(), v->limitRight.Get(), v->limitUp.Get(), v->limitDown.Get())
            .Moving(v->GetComponent<Engine::UI::Image>());
    }
    case HintStep::Board:
        return Wipe(brush.Get(), boardStain.Get());
    case HintStep::None:
        break;
    }
    return std::nullopt;
}
