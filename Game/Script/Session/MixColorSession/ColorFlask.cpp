/*
 * Moves a flask with the pointer and, on release, either hops it home or hands it to FlaskPour.
 * OnStart records the resting place, sibling order, liquid scale and stream pose that later steps
 * go back to. A release near the spot raises CombineColor, which this flask listens to as well, so
 * its own OnCombineColor locks dragging; OnCompleteMix unlocks it and refills the liquid. `tween`
 * holds the flask's movement, `delayTween` the wait inside the pour and `pouring` the other
 * tweens, and OnDestroy kills them all.
 */
#include "Game/Script/Session/MixColorSession/ColorFlask.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Session/MixColorSession/FlaskPour.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include <algorithm>

ENGINE_COMPONENT(ColorFlask, "ColorFlask");

void ColorFlask::Describe(Engine::Fields<ColorFlask>& f) {
    f.Field("color", &ColorFlask::color);
    f.Field("flow", &ColorFlask::flow);
    f.Field("id", &ColorFlask::id);
    f.Field("posToMove", &ColorFlask::posToMove);
    f.Field("canDrag", &ColorFlask::canDrag);
}

void ColorFlask::OnStart() {
    Engine::Transform* t = GetTransform();
    startPos = t->Position();
    siblingIndex = t->GetSiblingIndex();
    if (Engine::UI::Image* liquid = color.Get())
        startScale = liquid->GetTransform()->LocalScale();
    if (Engine::UI::Image* stream = flow.Get()) {
        flowStartPos = stream->GetTransform()->Position();
        flowRotate = stream->GetTransform()->EulerAngles().z;
    }
    started = true;
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::CombineColor>(Engine::MakeCallback(this, &ColorFlask::OnCombineColor));
    events.RegisterListener<EventKey::OnCompleteMix>(Engine::MakeCallback(this, &ColorFlask::OnCompleteMix));
    listening = true;
}

void ColorFlask::OnDestroy() {
    tween.Kill();
    delayTween.Kill();
    pouring.KillAll();
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::CombineColor>(Engine::MakeCallback(this, &ColorFlask::OnCombineColor));
    events.RemoveListener<EventKey::OnCompleteMix>(Engine::MakeCallback(this, &ColorFlask::OnCompleteMix));
    listening = false;
}

void ColorFlask::Keep(Engine::Tween::Handle h) {
    pouring.Keep(h);
}

void ColorFlask::SetColor(int colorId, Engine::Color c) {
    id = colorId;
    if (Engine::UI::Image* liquid = color.Get())
        liquid->color = c;
    if (Engine::UI::Image* stream = flow.Get())
        stream->color = c;
}

Engine::Color ColorFlask::LiquidColor() const {
    const Engine::UI::Image* liquid = color.Get();
    return liquid ? liquid->color : Engine::Color::White();
}

void ColorFlask::OnDrag(Engine::PointerEventData& e) {
    if (!canDrag)
        return;
    Engine::Transform* t = GetTransform();
    // The flask follows the pointer in x and y but keeps its own depth.
    t->SetPosition({e.worldPosition.x, e.worldPosition.y, t->Position().z});
    // Done on the first drag event of a carry: the flask is drawn above its siblings and
    // OnHoldingItem goes out once, not on every move.
    if (!isHolding) {
        t->SetAsLastSibling();
        isHolding = true;
        QFX::EventDispatcher::Instance().Dispatch(EventKey::OnHoldingItem{
            .itemType = ItemType::Object, .transform = posToMove.Get(), .itemTrans = t, .id = 0});
    }
}

void ColorFlask::OnEndDrag(Engine::PointerEventData& /*e*/) {
    if (!canDrag)
        return;
    Engine::Transform* t = GetTransform();
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnEndDragItem{
        .itemType = ItemType::Object, .transform = posToMove.Get(), .itemTrans = t, .id = 0});
    // Cleared before CombineColor goes out, because OnCombineColor sends a flask that is still
    // held back home, and this one is about to pour.
    isHolding = false;
    Engine::Transform* spot = posToMove.Get();
    // A flask without a spot has nowhere to pour and always goes home.
    if (!spot || Engine::Vector2::Distance(t->Position().XY(), spot->Position().XY()) > PourRadius) {
        // The limit itself still pours: at exactly 3 units the flask goes on to the spot, at 3.1
        // it hops back.
        JumpBack();
        return;
    }
    QFX::EventDispatcher::Instance().Dispatch(EventKey::CombineColor{.id = id, .color = LiquidColor()});
    tween = Engine::Tween::Move(t, spot->Position(), 1).OnComplete([this] { Pour(); });
}

void ColorFlask::JumpBack() {
    Engine::Transform* t = GetTransform();
    t->SetSiblingIndex(siblingIndex);
    // A drag and the hop would both set the position, so dragging is off until the flask lands.
    canDrag = false;
    tween = Engine::Tween::JumpMove(t, startPos, 3, 1, 0.5f).OnComplete([this] { canDrag = true; });
}

void ColorFlask::Pour() {
    FlaskPour pour{.flask = GetTransform(),
                   .liquid = color.Get(),
                   .stream = flow.Get(),
                   .tiltZ = TiltZ,
                   .streamSeconds = StreamSeconds,
                   .home = startPos,
                   .streamHome = flowStartPos,
                   .streamRotate = flowRotate,
                   .owner = this};
    // Start puts the tilt into `tween` in place of the finished move, and later the way home, so
    // OnDestroy can stop whichever stage is running.
    pour.Start(tween, delayTween, [this](Engine::Tween::Handle h) { Keep(h); });
}

void ColorFlask::OnCombineColor() {
    canDrag = false;
    // A flask carried by another finger while this one pours goes home rather than staying where
    // that finger is when it lets go (its end of drag is ignored now).
    if (isHolding) {
        isHolding = false;
        Engine::Transform* t = GetTransform();
        t->SetSiblingIndex(siblingIndex);
        // Unlike JumpBack, this hop does not turn dragging on when it lands; that is left to
        // OnCompleteMix.
        tween = Engine::Tween::JumpMove(t, startPos, 3, 1, 0.5f);
    }
}

void ColorFlask::OnCompleteMix() {
    // The pour leaves the liquid with no width, so the scale recorded at the start is put back for
    // the next puzzle.
    if (Engine::UI::Image* liquid = color.Get())
        liquid->GetTransform()->SetLocalScale(startScale);
    canDrag = true;
}
