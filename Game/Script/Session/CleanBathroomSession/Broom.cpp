/*
 * Keeps the broom under the finger and runs the dust puff with its sweep sound. Each drag goes
 * through MoveCloth to PlayDust, which does nothing while isPlaying says a repeat is pending; the
 * delayed call then starts the next puff by itself, even if the finger holds still. The pointer
 * entering and leaving raises PickUpCloth and DropCloth, and leaving also ends the repeat.
 */
#include "Game/Script/Session/CleanBathroomSession/Broom.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Item/ToolLimits.h"
#include "Game/Script/Manager/SoundManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(Broom, "Broom");

void Broom::Describe(Engine::Fields<Broom>& f) {
    f.Field("limitLeft", &Broom::limitLeft);
    f.Field("limitRight", &Broom::limitRight);
    f.Field("limitUp", &Broom::limitUp);
    f.Field("limitDown", &Broom::limitDown);
    f.Field("canMove", &Broom::canMove);
    f.Field("head", &Broom::head);
    f.Field("dustEffect", &Broom::dustEffect);
}

void Broom::OnDrag(Engine::PointerEventData& e) {
    pointerWorld = e.worldPosition;
    MoveCloth();
}

void Broom::MoveCloth() {
    if (!canMove)
        return;
    Engine::Transform* t = GetTransform();
    t->SetPosition({pointerWorld.x, pointerWorld.y, t->Position().z});
    PlayDust();
    CheckLimit();
}

void Broom::CheckLimit() {
    ClampToLimits(*GetTransform(), limitLeft, limitRight, limitUp, limitDown);
}

void Broom::PlayDust() {
    if (isPlaying)
        return;
    isPlaying = true;
    if (Engine::ParticleSystem* dust = dustEffect.Get())
        dust->Play();
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxSwipe();
    // The sweep goes on puffing once a second until the finger leaves the broom.
    delayTween.Kill();
    delayTween = Engine::Tween::DelayedCall(
                     DustRepeat,
                     [this] {
                         // The flag is cleared first, or PlayDust would return at once and the
                         // puffing would end after one round.
                         isPlaying = false;
                         PlayDust();
                     },
                     true)
                     .SetTarget(this, Life());
}

void Broom::StopDust() {
    if (Engine::ParticleSystem* dust = dustEffect.Get())
        dust->Stop();
}

void Broom::OnPointerEnter(Engine::PointerEventData& /*e*/) {
    // canTouch lets one PickUpCloth through per touch: further enters are dropped until an exit
    // sets it again.
    if (canMove && canTouch) {
        QFX::EventDispatcher::Instance().Dispatch<EventKey::PickUpCloth>();
        canTouch = false;
    }
}

void Broom::OnPointerExit(Engine::PointerEventData& /*e*/) {
    if (!canMove)
        return;
    canTouch = true;
    QFX::EventDispatcher::Instance().Dispatch<EventKey::DropCloth>();
    tween.Kill();
    StopDust();
    // Killing the pending call prevents a puff after the finger has left; clearing isPlaying lets
    // the next drag puff at once.
    delayTween.Kill();
    isPlaying = false;
}

void Broom::OnDestroy() {
    tween.Kill();
    delayTween.Kill();
}
