/*
 * Moves the bottle to the finger on each drag, then tests its nozzle against the listed spots and
 * sprays the first one in reach. OnDrag stores the pointer and MoveBleach does the rest: it counts
 * the spot, sends its index through OnSprayBleach, calls Spray for the sound and the trigger, and
 * clamps the bottle last. canMove gates the whole pass, while isSpraying holds back just the sound
 * and the squeeze.
 */
#include "Game/Script/Session/CleanBathroomSession/Bleach.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Game/Script/Item/ToolLimits.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Session/CleanBathroomSession/SprayPos.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(Bleach, "Bleach");

void Bleach::Describe(Engine::Fields<Bleach>& f) {
    f.Field("limitLeft", &Bleach::limitLeft);
    f.Field("limitRight", &Bleach::limitRight);
    f.Field("limitUp", &Bleach::limitUp);
    f.Field("limitDown", &Bleach::limitDown);
    f.Field("head", &Bleach::head);
    f.Field("handle", &Bleach::handle);
    f.Field("sprayPos", &Bleach::sprayPos);
    f.Field("canMove", &Bleach::canMove);
}

void Bleach::OnDrag(Engine::PointerEventData& e) {
    pointerWorld = e.worldPosition;
    MoveBleach();
}

void Bleach::MoveBleach() {
    if (!canMove)
        return;
    Engine::Transform* t = GetTransform();
    t->SetPosition({pointerWorld.x, pointerWorld.y, t->Position().z});
    if (Engine::Transform* nozzle = head.Get()) {
        for (int i = 0; i < static_cast<int>(sprayPos.size()); ++i) {
            SprayPos* spot = sprayPos[static_cast<std::size_t>(i)].Get();
            // A spot still hidden is not on the toilet yet, and is not listening for the spray.
            if (!spot || spot->hasFilled || !spot->GetGameObject()->ActiveInHierarchy())
                continue;
            // Measured in x and y, so depth plays no part, and strictly: with SprayRadius 1 a spot
            // 0.99 away is sprayed and one exactly 1 away is not.
            if (Engine::Vector2::Distance(nozzle->Position().XY(), spot->GetTransform()->Position().XY()) <
                SprayRadius) {
                ++count;
                QFX::EventDispatcher::Instance().Dispatch(EventKey::OnSprayBleach{.id = i});
                Spray();
                break;
            }
        }
    }
    CheckLimit();
}

void Bleach::CheckLimit() {
    ClampToLimits(*GetTransform(), limitLeft, limitRight, limitUp, limitDown);
}

void Bleach::Spray() {
    if (isSpraying)
        return;
    isSpraying = true;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxSpray();
    Engine::Transform* trigger = handle.Get();
    // Without a trigger there is no tween to clear the flag, so it is cleared here; left set, it
    // would silence later sprays.
    if (!trigger) {
        isSpraying = false;
        return;
    }
    triggerTween = Engine::Tween::LocalRotate(trigger, {0, 0, TriggerAngle}, TriggerSeconds)
                       .SetLoops(2, Engine::Tween::LoopType::Yoyo)
                       .OnComplete([this] { isSpraying = false; });
}
