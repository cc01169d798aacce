#pragma once
// A free drag: the object follows the pointer, keeping the offset at which it was grabbed and its
// own z.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

namespace QFX::ActionLib {

class DragObject : public Engine::Component {
public:
    Engine::Ref<Engine::EventTrigger> eventTrigger; // the one on this object, added at Init when missing
    bool isInit = false;
    bool isDragable = true;
    Engine::Vector3 deltaVt; // object position - pointer, at the grab

    Engine::EventTrigger* EventTrigger() const { return eventTrigger.Get(); }
    bool IsDragable() const { return isDragable; }
    void SetDragable(bool value) { isDragable = value; }

    // Attaches the handlers once; RemoveAllListener takes them off and allows Init again.
    void Init();
    void RemoveAllListener();

    void OnPointerDown(Engine::PointerEventData& e);
    void OnDrag(Engine::PointerEventData& e);

    static void Describe(Engine::Fields<DragObject>& f);
    std::string_view TypeName() const override { return "DragObject"; }

protected:
    void OnDestroy() override { RemoveAllListener(); }
};

} // namespace QFX::ActionLib
