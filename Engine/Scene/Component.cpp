/*
 * Links a component to its object and to the engine. Transforms come from the owning object,
 * changes of the enabled flag go to Lifecycle, which runs the hooks, and routine calls go to the
 * current runtime with this component as the host.
 */
#include "Engine/Scene/Component.h"

#include "Engine/Reflection/TypeRegistry.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Lifecycle.h"
#include "Engine/Scene/RectTransform.h"

namespace Engine {

Component::~Component() = default;

Transform* Component::GetTransform() const {
    return gameObject ? gameObject->GetTransform() : nullptr;
}

RectTransform* Component::GetRectTransform() const {
    return gameObject ? gameObject->GetRectTransform() : nullptr;
}

void Component::SetEnabled(bool value) {
    if (enabled == value)
        return;
    // Written before the hooks run, because EnableComponent tests this flag and would otherwise
    // skip OnEnable.
    enabled = value;
    if (value)
        Lifecycle::EnableComponent(this);
    else
        Lifecycle::DisableComponent(this);
}

bool Component::IsActiveAndEnabled() const {
    // LiveAndActive climbs the parents, so a pending destroy on an ancestor also gives false.
    return enabled && !destroyPending && IsAlive() && gameObject && gameObject->LiveAndActive();
}

RoutineHandle Component::StartRoutine(Routine routine, std::string routineName) {
    return Runtime::Current().StartRoutine(this, std::move(routine), std::move(routineName));
}

void Component::StopRoutine(RoutineHandle handle) {
    Runtime::Current().StopRoutine(handle);
}

void Component::StopRoutine(std::string_view routineName) {
    Runtime::Current().StopRoutines(this, routineName);
}

void Component::StopAllRoutines() {
    Runtime::Current().StopAllRoutines(this);
}

std::string_view Component::TypeName() const {
    // The lookup uses the most derived class, even when called through a base pointer.
    const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(typeid(*this)));
    return info ? std::string_view(info->name) : std::string_view("Component");
}

} // namespace Engine
