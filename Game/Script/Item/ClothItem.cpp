/*
 * Turns pointer drags into clamped movement and counted passes over a target. Each drag stores the
 * world point and calls MoveCloth, which moves the tool, clamps it, then tests the distance to the
 * target. Counting is gated by canSwipe, which a delayed call reopens, and reaching the total
 * clears canMove, so the tool ignores drags until ResetCloth.
 */
#include "Game/Script/Item/ClothItem.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Item/ToolLimits.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(ClothItem, "ClothItem");

void ClothItem::Describe(Engine::Fields<ClothItem>& f) {
    f.Field("limitLeft", &ClothItem::limitLeft);
    f.Field("limitRight", &ClothItem::limitRight);
    f.Field("limitUp", &ClothItem::limitUp);
    f.Field("limitDown", &ClothItem::limitDown);
    f.Field("targetTrans", &ClothItem::targetTrans);
    f.Field("canMove", &ClothItem::canMove);
    f.Field("swipeTotal", &ClothItem::swipeTotal);
}

void ClothItem::OnDrag(Engine::PointerEventData& e) {
    pointerWorld = e.worldPosition;
    MoveCloth();
}

void ClothItem::MoveCloth() {
    if (!canMove)
        return;
    Engine::Transform* t = GetTransform();
    t->SetPosition({pointerWorld.x, pointerWorld.y, t->Position().z});
    // Clamping comes before the distance test, so a pass is judged by where the tool really is,
    // not by where the finger points.
    CheckLimit();
    Engine::Transform* target = targetTrans.Get();
    if (swipeTotal == 0 || !target)
        return;
    // Only x and y count, so a difference in depth does not matter. Holding the tool on the target
    // counts again after each cooldown.
    if (canSwipe && Engine::Vector2::Distance(target->Position().XY(), t->Position().XY()) <= SwipeRadius) {
        Engine::Log::Info("Cleaned");
        ++swipeCount;
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySfxSwipe();
        QFX::EventDispatcher::Instance().Dispatch<EventKey::OnSwipe>();
        canSwipe = false;
        tween.Kill();
        tween = Engine::Tween::DelayedCall(
                    SwipeCooldown, [this] { canSwipe = true; }, true)
                    .SetTarget(this, Life());
    }
    // With a total of 5, the fifth pass starts a cooldown that is killed here at once. The count
    // returns to 0 for the next round, and canSwipe stays false until ResetCloth.
    if (swipeCount >= swipeTotal) {
        tween.Kill();
        swipeCount = 0;
        canMove = false;
        QFX::EventDispatcher::Instance().Dispatch<EventKey::OnCompleteSwipe>();
    }
}

void ClothItem::CheckLimit() {
    ClampToLimits(*GetTransform(), limitLeft, limitRight, limitUp, limitDown);
}

void ClothItem::OnPointerEnter(Engine::PointerEventData& /*e*/) {
    // canTouch limits this to one PickUpCloth per touch; leaving the tool arms it again.
    if (canMove && canTouch) {
        QFX::EventDispatcher::Instance().Dispatch<EventKey::PickUpCloth>();
        canTouch = false;
    }
}

void ClothItem::OnPointerExit(Engine::PointerEventData& /*e*/) {
    if (canMove) {
        canTouch = true;
        QFX::EventDispatcher::Instance().Dispatch<EventKey::DropCloth>();
    }
}

void ClothItem::ResetCloth() {
    canMove = true;
    canSwipe = true;
}
