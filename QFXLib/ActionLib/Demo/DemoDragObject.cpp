/*
 * Makes the listed objects draggable by initialising them when the demo starts; a reference that
 * resolves to nothing is skipped, so one unset entry does not stop the rest.
 */
#include "QFXLib/ActionLib/Demo/DemoDragObject.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"
#include "QFXLib/ActionLib/DragObject.h"

ENGINE_COMPONENT(QFX::ActionLib::DemoDragObject, "DemoDragObject");

namespace QFX::ActionLib {

void DemoDragObject::Describe(Engine::Fields<DemoDragObject>& f) {
    f.Field("dragObjects", &DemoDragObject::dragObjects);
}

void DemoDragObject::OnStart() {
    for (const Engine::Ref<DragObject>& d : dragObjects)
        if (DragObject* drag = d.Get())
            drag->Init();
}

} // namespace QFX::ActionLib
