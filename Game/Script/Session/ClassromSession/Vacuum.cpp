/*
 * Moves the vacuum with the finger, holds it inside its limits and keeps dust and sound going
 * while it is in use. OnDrag feeds MoveCloth, which can also count passes over a target and report
 * when enough were made. canMove gates dragging and the pointer events; tween times the cool-down
 * between passes and delayTween the next puff.
 */
#include "Game/Script/Session/ClassromSession/Vacuum.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Item/ToolLimits.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(Vacuum, "Vacuum");

void Vacuum::Describe(Engine::Fields<Vacuum>& f) {
    f.Field("limitLeft", &Vacuum::limitLeft);
    f.Field("limitRight", &Vacuum::limitRight);
    f.Field("limitUp", &Vacuum::limitUp);
    f.Field("limitDown", &Vacuum::limitDown);
    f.Field("targetTrans", &Vacuum::targetTrans);
    f.Field("canMove", &Vacuum::canMove);
    f.Field("swipeTotal", &Vacuum::swipeTotal);
    f.Field("head", &Vacuum::head);
    f.Field("dustEffect", &Vacuum::dustEffect);
}

void Vacuum::OnDrag(Engine::PointerEventData& e) {
    pointerWorld = e.worldPosition;
    MoveCloth();
}

void Vacuum::MoveCloth() {
    if (!canMove)
        return;
    Engine::Transform* t = GetTransform();
    // Only x and y follow the finger; z is kept so the drawing depth stays. The clamp comes next,
    // so the distance below is measured from where the vacuum really is.
    t->SetPosition({pointerWorld.x, pointerWorld.y, t->Position().z});
    CheckLimit();
    PlayDust();
    Engine::Transform* target = targetTrans.Get();
    if (swipeTotal == 0 || !target)
        return;
    // No sound of its own for a pass: the dust cloud carries the vacuum's sound.
    if (canSwipe && Engine::Vector2::Distance(target->Position().XY(), t->Position().XY()) <= SwipeRadius) {
        ++swipeCount;
        QFX::EventDispatcher::Instance().Dispatch<EventKey::OnSwipe>();
        canSwipe = false;
        tween.Kill();
        tween = Engine::Tween::DelayedCall(
                    SwipeCooldown, [this] { canSwipe = true; }, true)
                    .SetTarget(this, Life());
    }
    // With swipeTotal 3, the third pass clears the count, locks the vacuum and sends
    // OnCompleteSwipe. ResetCloth makes it usable again.
    if (swipeCount >= swipeTotal) {
        tween.Kill();
        swipeCount = 0;
        canMove = false;
        QFX::EventDispatcher::Instance().Dispatch<EventKey::OnCompleteSwipe>();
    }
}

void Vacuum::CheckLimit() {
    ClampToLimits(*GetTransform(), limitLeft, limitRight, limitUp, limitDown);
}

// Keeps itself going: after each puff the timer clears isPlaying and calls this again, until
// StopDust. The flag makes the many calls from dragging do nothing while a puff runs.
void Vacuum::PlayDust() {
    if (isPlaying)
        return;
    isPlaying = true;
    Engine::ParticleSystem* dust = dustEffect.Get();
    if (dust)
        dust->Play();
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxSwipe();
    // Without an effect there is no length to wait: a puff of sound a second.
    const float length = dust && dust->Duration() > 0 ? dust->Duration() : 1.0f;
    delayTween.Kill();
    delayTween = Engine::Tween::DelayedCall(
                     length,
                     [this] {
                         isPlaying = false;
                         PlayDust();
                     },
                     true)
                     .SetTarget(this, Life());
}

// Both parts are needed: a live timer would start the dust again, and a set isPlaying would block
// the next PlayDust.
void Vacuum::StopDust() {
    if (Engine::ParticleSystem* dust = dustEffect.Get())
        dust->Stop();
    delayTween.Kill();
    isPlaying = false;
}

void Vacuum::OnPointerEnter(Engine::PointerEventData& /*e*/) {
    // canTouch lets one PickUpCloth through per visit; OnPointerExit sets it again.
    if (canMove && canTouch) {
        QFX::EventDispatcher::Instance().Dispatch<EventKey::PickUpCloth>();
        canTouch = false;
    }
}

void Vacuum::OnPointerExit(Engine::PointerEventData& /*e*/) {
    if (!canMove)
        return;
    canTouch = true;
    QFX::EventDispatcher::Instance().Dispatch<EventKey::DropCloth>();
    // A cool-down cut short leaves canSwipe clear, as the pass it guarded was already counted.
    tween.Kill();
    StopDust();
}

void Vacuum::ResetCloth() {
    canMove = true;
    canSwipe = true;
}

// Nozzle minus pivot: a nozzle at (1, -3) on a vacuum at (2, 0) gives (-1, -3). The session uses
// it to shift both the wiping point and the hint's strokes.
Engine::Vector3 Vacuum::GetOffset() {
    Engine::Transform* nozzle = head.Get();
    if (!nozzle)
        return {};
    return nozzle->Position() - GetTransform()->Position();
}

void Vacuum::OnDestroy() {
    tween.Kill();
    delayTween.Kill();
}
