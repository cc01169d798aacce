/*
 * Carries an item with the pointer and, on release, either lands it on its target or hops it back
 * to its start. The first drag event of a carry announces the hold; each accepted release is
 * announced too, before its outcome is decided. Both handlers are gated by canDrag, which goes
 * false on release either way and turns true again only when the hop back finishes. The tweens
 * write to this object's transform, so they are bound to the component's life and killed on
 * destroy.
 */
#include "Game/Script/Item/ItemInteractShadow.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Tween.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(ItemInteractShadow, "ItemInteractShadow");

void ItemInteractShadow::Describe(Engine::Fields<ItemInteractShadow>& f) {
    f.Field("posToMove", &ItemInteractShadow::posToMove);
    f.Field("canDrag", &ItemInteractShadow::canDrag);
    f.Field("id", &ItemInteractShadow::id);
    f.Field("shadow", &ItemInteractShadow::shadow);
}

void ItemInteractShadow::OnCreate() {
    Engine::Transform* t = GetTransform();
    startPos = t->Position();
    siblingIndex = t->GetSiblingIndex();
}

void ItemInteractShadow::OnDestroy() {
    moveTween.Kill();
    rotateTween.Kill();
    pulseTween.Kill();
}

// Records again where a failed drop returns to. Call it after the item has been moved elsewhere,
// since OnCreate saw only the first position.
void ItemInteractShadow::SetStartPos() {
    startPos = GetTransform()->Position();
}

void ItemInteractShadow::OnDrag(Engine::PointerEventData& e) {
    if (!canDrag)
        return;
    if (Engine::GameObject* s = shadow.Get())
        s->SetActive(false);
    Engine::Transform* t = GetTransform();
    // Only x and y follow the pointer; the item keeps its own z.
    const Engine::Vector3 p = t->Position();
    t->SetPosition({e.worldPosition.x, e.worldPosition.y, p.z});
    // Runs on the first drag event of a carry only, so the event is not repeated with every
    // pointer move.
    if (!isHolding) {
        t->SetAsLastSibling();
        isHolding = true;
        QFX::EventDispatcher::Instance().Dispatch(EventKey::OnHoldingItem{
            .itemType = ItemType::Object, .transform = posToMove.Get(), .itemTrans = t, .id = 0});
    }
}

void ItemInteractShadow::OnEndDrag(Engine::PointerEventData& /*e*/) {
    if (!canDrag)
        return;
    Engine::Transform* t = GetTransform();
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnEndDragItem{
        .itemType = ItemType::Object, .transform = posToMove.Get(), .itemTrans = t, .id = 0});
    Engine::Transform* target = posToMove.Get();
    // Depth is ignored: an item 3 units right and 2 up of the target is about 3.6 away and lands,
    // while one exactly 4 away goes back.
    if (target && Engine::Vector2::Distance(t->Position().XY(), target->Position().XY()) < DropRadius) {
        // Landed for good: isHolding stays set and the shadow stays hidden.
        canDrag = false;
        t->SetParent(target, true);
        rotateTween = Engine::Tween::Rotate([t] { return t->Rotation(); },
                                            [t](Engine::Quaternion q) { t->SetRotation(q); },
                                            target->EulerAngles(), 0.25f)
                          .SetTarget(this, Life());
        moveTween =
            Engine::Tween::Jump([t] { return t->Position(); }, [t](Engine::Vector3 v) { t->SetPosition(v); },
                                target->Position(), 3.0f, 1, 0.35f)
                .SetTarget(this, Life())
                .OnComplete([this] {
                    Engine::Transform* self = GetTransform();
                    // The x scale serves all three axes: from 1 the item swells to 1.1, and the
                    // second Yoyo loop brings it back to 1.
                    const float s = self->LocalScale().x + 0.1f;
                    pulseTween = Engine::Tween::To([self] { return self->LocalScale(); },
                                                   [self](Engine::Vector3 v) { self->SetLocalScale(v); },
                                                   Engine::Vector3{s, s, s}, 0.2f)
                                     .SetLoops(2, Engine::Tween::LoopType::Yoyo)
                                     .SetTarget(this, Life());
                    QFX::EventDispatcher::Instance().Dispatch(
                        EventKey::OnPutItem{.idItem = id, .transform = self, .targetTrans = posToMove.Get()});
                });
        return;
    }
    t->SetSiblingIndex(siblingIndex);
    // Dragging stays off for the half-second hop, so a new drag cannot fight the tween over the
    // position.
    canDrag = false;
    moveTween = Engine::Tween::Jump([t] { return t->Position(); },
                                    [t](Engine::Vector3 v) { t->SetPosition(v); }, startPos, 3.0f, 1, 0.5f)
                    .SetTarget(this, Life())
                    .OnComplete([this] {
                        isHolding = false;
                        canDrag = true;
                        if (Engine::GameObject* s = shadow.Get())
                            s->SetActive(true);
                    });
}
