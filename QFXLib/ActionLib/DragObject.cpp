/*
 * Moves an object with the pointer. Init finds or adds the event trigger and attaches two
 * handlers: the press stores the distance between object and pointer, and each drag event adds
 * that distance to the new pointer position. A press has to come before the drag, since it sets
 * `deltaVt`, and both handlers do nothing while `isDragable` is off.
 */
#include "QFXLib/ActionLib/DragObject.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "QFXLib/Common/Master.h"

ENGINE_COMPONENT(QFX::ActionLib::DragObject, "DragObject");

namespace QFX::ActionLib {

void DragObject::Describe(Engine::Fields<DragObject>& f) {
    f.Field("isDragable", &DragObject::isDragable);
}

void DragObject::Init() {
    if (isInit)
        return;
    // A trigger assigned beforehand is kept; only an empty reference is filled from this object.
    if (!eventTrigger)
        eventTrigger = gameObject->GetOrAddComponent<Engine::EventTrigger>();
    isInit = true;
    Common::Master::AddEventTriggerListener(*eventTrigger, Engine::EventTriggerType::PointerDown,
                                            Engine::MakeCallback(this, &DragObject::OnPointerDown));
    Common::Master::AddEventTriggerListener(*eventTrigger, Engine::EventTriggerType::Drag,
                                            Engine::MakeCallback(this, &DragObject::OnDrag));
}

void DragObject::RemoveAllListener() {
    if (!isInit)
        return;
    // Cleared even when the trigger is already gone, so a later Init can attach again.
    isInit = false;
    if (Engine::EventTrigger* trigger = eventTrigger.Get()) {
        Common::Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown,
                                                   Engine::MakeCallback(this, &DragObject::OnPointerDown));
        Common::Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::Drag,
                                                   Engine::MakeCallback(this, &DragObject::OnDrag));
    }
}

void DragObject::OnPointerDown(Engine::PointerEventData& e) {
    if (!isDragable)
        return;
    const Engine::Vector3 at = GetTransform()->Position();
    // Object at (5, 3) and pointer at (4, 1) give (1, 2); dragging to (6, 6) then puts the object
    // at (7, 8).
    deltaVt = {at.x - e.worldPosition.x, at.y - e.worldPosition.y, 0};
}

void DragObject::OnDrag(Engine::PointerEventData& e) {
    if (!isDragable)
        return;
    Engine::Transform* t = GetTransform();
    t->SetPosition({e.worldPosition.x + deltaVt.x, e.worldPosition.y + deltaVt.y, t->Position().z});
}

} // namespace QFX::ActionLib
