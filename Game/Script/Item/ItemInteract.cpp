/*
 * Lets an item be dragged to a target spot and either settles it there or sends it back. The first
 * drag step announces the pick-up, and the release announces the drop before the distance decides
 * between Land and GoBack. Both switch canDrag off while the item moves; only GoBack switches it
 * on again. The position, sibling index and scale taken at creation are what a failed drop and a
 * stopped hint return to.
 */
#include "Game/Script/Item/ItemInteract.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <random>

ENGINE_COMPONENT(ItemInteract, "ItemInteract");

void ItemInteract::Describe(Engine::Fields<ItemInteract>& f) {
    f.Field("posToMove", &ItemInteract::posToMove);
    f.Field("itemType", &ItemInteract::itemType);
    f.Field("canDrag", &ItemInteract::canDrag);
    f.Field("id", &ItemInteract::id);
}

void ItemInteract::OnCreate() {
    Engine::Transform* t = GetTransform();
    startPos = t->Position();
    siblingIndex = t->GetSiblingIndex();
    startScale = t->LocalScale();
}

void ItemInteract::OnDestroy() {
    tweenTut.Kill();
    moveTween.Kill();
    rotateTween.Kill();
    pulseTween.Kill();
}

// Call this after moving the item to a new resting place, or a failed drop sends it to the old
// one. The sibling index and scale from creation are kept.
void ItemInteract::SetStartPos() {
    startPos = GetTransform()->Position();
}

void ItemInteract::OnDrag(Engine::PointerEventData& e) {
    if (!canDrag)
        return;
    // Stops the hint before the item moves, so the item is dragged at its normal size. The hint
    // does not resume by itself after the drag.
    StopTut();
    Engine::Transform* t = GetTransform();
    const Engine::Vector3 p = t->Position();
    t->SetPosition({e.worldPosition.x, e.worldPosition.y, p.z});
    // Drag events repeat while the finger moves; isHolding keeps the raise to the front and the
    // event to once per drag.
    if (!isHolding) {
        t->SetAsLastSibling();
        isHolding = true;
        QFX::EventDispatcher::Instance().Dispatch(EventKey::OnHoldingItem{
            .itemType = itemType, .transform = posToMove.Get(), .itemTrans = t, .id = 0});
    }
}

void ItemInteract::OnEndDrag(Engine::PointerEventData& /*e*/) {
    if (!canDrag)
        return;
    Engine::Transform* t = GetTransform();
    isHolding = false;
    // Sent for every accepted release, before the outcome is known, so listeners cannot take it as
    // a successful drop.
    QFX::EventDispatcher::Instance().Dispatch(
        EventKey::OnEndDragItem{.itemType = itemType, .transform = posToMove.Get(), .itemTrans = t, .id = 0});
    Engine::Transform* target = posToMove.Get();
    // An item without a spot has nowhere to land and always goes back.
    if (target && Engine::Vector2::Distance(t->Position().XY(), target->Position().XY()) < DropRadius)
        Land(target);
    else
        GoBack();
}

void ItemInteract::Land(Engine::Transform* target) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxCorrect();
    // Stays off after landing, so a placed item cannot be pulled out again.
    canDrag = false;
    Engine::Transform* t = GetTransform();
    t->SetParent(target, true);
    rotateTween =
        Engine::Tween::Rotate([t] { return t->Rotation(); }, [t](Engine::Quaternion q) { t->SetRotation(q); },
                              target->EulerAngles(), 0.25f)
            .SetTarget(this, Life());
    // The jump lasts 0.35 s and the turn 0.25 s, so the item is already aligned when it touches
    // down.
    moveTween =
        Engine::Tween::Jump([t] { return t->Position(); }, [t](Engine::Vector3 v) { t->SetPosition(v); },
                            target->Position(), 3.0f, 1, 0.35f)
            .SetTarget(this, Life())
            .OnComplete([this] {
                Engine::Transform* self = GetTransform();
                // All three axes take the x scale plus 0.1, which expects a uniform scale. From 1
                // the item grows to 1.1 in 0.2 s and shrinks back in another 0.2 s.
                const float s = self->LocalScale().x + 0.1f;
                pulseTween = Engine::Tween::To([self] { return self->LocalScale(); },
                                               [self](Engine::Vector3 v) { self->SetLocalScale(v); },
                                               Engine::Vector3{s, s, s}, 0.2f)
                                 .SetLoops(2, Engine::Tween::LoopType::Yoyo)
                                 .SetTarget(this, Life());
                // Raised at touchdown, while the pulse is still starting, so listeners should not
                // expect the scale to be at rest.
                QFX::EventDispatcher::Instance().Dispatch(
                    EventKey::OnPutItem{.idItem = id, .transform = self, .targetTrans = posToMove.Get()});
            });
}

void ItemInteract::GoBack() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxWrong();
    Engine::Transform* t = GetTransform();
    // Undoes the raise to the front made when the drag began.
    t->SetSiblingIndex(siblingIndex);
    canDrag = false;
    // Dragging is off for the 0.5 s of the jump, so the finger and the tween do not both set the
    // position.
    moveTween = Engine::Tween::Jump([t] { return t->Position(); },
                                    [t](Engine::Vector3 v) { t->SetPosition(v); }, startPos, 3.0f, 1, 0.5f)
                    .SetTarget(this, Life())
                    .OnComplete([this] { canDrag = true; });
}

// Repeats itself by calling PlayTut again on completion, with a new wait of 3 to 6 s each time.
// The chain ends when canDrag is off at that moment or when StopTut kills the tween.
void ItemInteract::PlayTut() {
    if (!canDrag)
        return;
    tweenTut.Kill();
    std::uniform_real_distribution<float> wait(3.0f, 6.0f);
    const float delay = wait(Engine::Runtime::Current().Random());
    Engine::Transform* t = GetTransform();
    // A scale of 1 swells to 1.2 and returns, 0.5 s each way.
    const float s = t->LocalScale().x + 0.2f;
    tweenTut =
        Engine::Tween::To([t] { return t->LocalScale(); }, [t](Engine::Vector3 v) { t->SetLocalScale(v); },
                          Engine::Vector3{s, s, s}, 0.5f)
            .SetLoops(2, Engine::Tween::LoopType::Yoyo)
            .SetDelay(delay)
            .SetTarget(this, Life())
            .OnComplete([this] { PlayTut(); });
}

void ItemInteract::StopTut() {
    tweenTut.Kill();
    // A kill can leave the item partly swollen, so the scale from creation is put back.
    GetTransform()->SetLocalScale(startScale);
}
