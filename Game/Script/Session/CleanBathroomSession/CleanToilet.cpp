/*
 * Plays the toilet game in two rounds: germs dropped on the tray, then pushes of the plunger.
 * OnStart brings in the tweezers and tray, OnDropBacteria changes the tools after the last germ,
 * and OnTouchPlunger lowers the water until the last push leads to Drained, which raises
 * OnCompleteScratch for the session. Both rounds use the same count, so it must be reset between
 * them. hintTool names the tool that is ready and is None during changes.
 */
#include "Game/Script/Session/CleanBathroomSession/CleanToilet.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Session/CleanBathroomSession/CleanEffect.h"
#include "Game/Script/Session/CleanBathroomSession/Plunger.h"
#include "Game/Script/Session/CleanBathroomSession/Tray.h"
#include "Game/Script/Session/CleanBathroomSession/Tweezer.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <algorithm>

ENGINE_COMPONENT(CleanToilet, "CleanToilet");

namespace {
constexpr float ToolMoveSeconds = 1.0f;
constexpr float TweezerInX = 3, TweezerInDelay = 0.5f;
// Half a second behind the tweezers and equally fast, so the tray is the last to arrive, 2 s after
// the start.
constexpr float TrayInDelay = 1.0f;
constexpr float GermsGrowSeconds = 1.0f;
constexpr float TweezerOutX = 20, TrayOutY = -10;
constexpr float PlungerInX = 0, PlungerInDelay = 1.5f;
constexpr float PlungerOutX = 15, PlungerOutSeconds = 1.25f, PlungerOutDelay = 0.5f;
} // namespace

void CleanToilet::Describe(Engine::Fields<CleanToilet>& f) {
    f.Field("waterTrans", &CleanToilet::waterTrans);
    f.Field("plunger", &CleanToilet::plunger);
    f.Field("tweezer", &CleanToilet::tweezer);
    f.Field("tray", &CleanToilet::tray);
    f.Field("trayMovePos", &CleanToilet::trayMovePos);
    f.Field("bacteriaTrans", &CleanToilet::bacteriaTrans);
}

void CleanToilet::Keep(Engine::Tween::Handle h) {
    tweens.Keep(h);
}

void CleanToilet::OnStart() {
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnTouchPlunger>(
        Engine::MakeCallback(this, &CleanToilet::OnTouchPlunger));
    events.RegisterListener<EventKey::OnDropBacteria>(
        Engine::MakeCallback(this, &CleanToilet::OnDropBacteria));
    listening = true;

    if (Tweezer* t = tweezer.Get())
        Keep(Engine::Tween::MoveX(t->GetTransform(), TweezerInX, ToolMoveSeconds).SetDelay(TweezerInDelay));
    if (Engine::Transform* t = tray.Get(); t && trayMovePos) {
        // The tray comes in after the tweezers: once it is there the germs can be picked.
        Keep(Engine::Tween::Move(t, trayMovePos->Position(), ToolMoveSeconds)
                 .SetDelay(TrayInDelay)
                 .OnComplete([this] { hintTool = HintTool::Tweezers; }));
    } else {
        // With no tray movement to wait for, the hint opens at once; otherwise it would stay
        // closed for the whole round.
        hintTool = HintTool::Tweezers;
    }
    if (Engine::Transform* germs = bacteriaTrans.Get()) {
        germs->GetGameObject()->SetActive(true);
        Keep(Engine::Tween::Scale(germs, 1.0f, GermsGrowSeconds));
    }
}

void CleanToilet::OnDestroy() {
    // This also kills a pending BathroomCleanEffect call, whose kill handler ends the sparkle.
    tweens.KillAll();
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnTouchPlunger>(Engine::MakeCallback(this, &CleanToilet::OnTouchPlunger));
    events.RemoveListener<EventKey::OnDropBacteria>(Engine::MakeCallback(this, &CleanToilet::OnDropBacteria));
    listening = false;
}

void CleanToilet::OnDropBacteria() {
    // Drops before the last are just counted; equality lets the change of tools run once for the
    // round.
    if (++count != GermTotal)
        return;
    count = 0; // from now on the pushes of the plunger are counted
    hintTool = HintTool::None;
    if (Tweezer* t = tweezer.Get())
        Keep(Engine::Tween::MoveX(t->GetTransform(), TweezerOutX, ToolMoveSeconds)
                 .SetEase(Engine::Tween::Ease::InOutBack));
    if (Engine::Transform* t = tray.Get())
        Keep(Engine::Tween::MoveY(t, TrayOutY, ToolMoveSeconds));
    // The plunger waits 1.5 s, by which time the tweezers and tray have left in 1 s. Its hint
    // opens on arrival, 2.5 s after the last germ.
    if (Plunger* p = plunger.Get())
        Keep(Engine::Tween::MoveX(p->GetTransform(), PlungerInX, ToolMoveSeconds)
                 .SetDelay(PlungerInDelay)
                 .OnComplete([this] { hintTool = HintTool::Plunger; }));
}

void CleanToilet::OnTouchPlunger() {
    if (Engine::Transform* water = waterTrans.Get()) {
        // Five pushes take a full bowl (scale 1) to nothing; never below, so the water cannot flip.
        const float to = std::max(0.0f, water->LocalScale().x - WaterStep);
        Keep(Engine::Tween::Scale(water, to, WaterSeconds));
    }
    // The water sinks on each push, the last one included, before the count is tested.
    if (++count != PushTotal)
        return;
    hintTool = HintTool::None;
    // The last push locks the plunger and takes it out in 1.75 s before the sparkle. With no
    // plunger there is no tween to wait for, so the sparkle starts directly.
    Plunger* p = plunger.Get();
    if (!p) {
        Drained();
        return;
    }
    p->canMove = false;
    Keep(Engine::Tween::MoveX(p->GetTransform(), PlungerOutX, PlungerOutSeconds)
             .SetDelay(PlungerOutDelay)
             .OnComplete([this] { Drained(); }));
}

// The next step waits for the sparkle to end. The shrink is then queued and the event raised
// straight after, so the session begins its ending while the toilet is still on show.
void CleanToilet::Drained() {
    Keep(BathroomCleanEffect(this, CleanEffectSeconds, [this] {
        Keep(Engine::Tween::Scale(GetTransform(), 0.0f, ShrinkSeconds).SetDelay(ShrinkDelay));
        QFX::EventDispatcher::Instance().Dispatch<EventKey::OnCompleteScratch>();
    }));
}

std::optional<QFX::Tutorial::HintAction> CleanToilet::NextHint() const {
    using QFX::Tutorial::HintAction;
    if (hintTool == HintTool::Plunger) {
        Plunger* p = plunger.Get();
        Engine::RectTransform* rect = p ? p->GetRectTransform() : nullptr;
        if (!rect || !p->canMove)
            return std::nullopt;
        // A push on the handle: the middle of the plunger.
        const Engine::Vector2 handle = rect->WorldRect().Center();
        return HintAction::Tap({handle.x, handle.y, 0});
    }
    Tweezer* t = tweezer.Get();
    if (hintTool != HintTool::Tweezers || !t || !t->canMove || !t->head)
        return std::nullopt;
    // The tweezers are held by the finger: every stop is where the finger puts the tips on their mark.
    const Engine::Vector3 at = t->GetTransform()->Position();
    // The tips' offset is taken off each target. With the tweezers at (3, 0) and the tips at (2,
    // 2) it is (-1, 2), so a germ at (-1, 1) needs the finger at (0, -1), and a tray at (4, -3)
    // needs it at (5, -5).
    const Engine::Vector3 tips = t->head->Position() - at;
    Tray* onto = t->tray.Get();
    Engine::Transform* slot = nullptr;
    // The tray's count is the index of the slot to fill next: at 2 it picks the third. The range
    // check prevents a read past the end when the tray is full, and slot stays null.
    if (onto && onto->count >= 0 && onto->count < static_cast<int>(onto->movePos.size()))
        slot = onto->movePos[static_cast<std::size_t>(onto->count)].Get();
    const Engine::Vector3 trayAt = onto ? onto->GetTransform()->Position() : at;
    auto* tweezers = t->GetComponent<Engine::UI::Image>();
    if (!t->canCatch) // a germ in the tips: onto the tray
        return HintAction::Drag(at, trayAt - tips).Moving(tweezers);
    // The first germ still present, in list order, gives a hint in two legs: to the germ, then on
    // to the tray.
    for (const Engine::Ref<Engine::Transform>& germ : t->bacteria)
        if (Engine::Transform* g = germ.Get())
            return HintAction::Drag(at, g->Position() - tips)
                .Then(trayAt - tips)
                .Carrying(g->GetComponent<Engine::UI::Image>(), slot)
                .Moving(tweezers);
    return std::nullopt;
}
