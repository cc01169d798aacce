#pragma once
// Demo of the free drag: every listed object can be picked up anywhere on it and moved.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

#include <vector>

namespace QFX::ActionLib {

class DragObject;

class DemoDragObject : public Engine::Component {
public:
    std::vector<Engine::Ref<DragObject>> dragObjects;

    static void Describe(Engine::Fields<DemoDragObject>& f);
    std::string_view TypeName() const override { return "DemoDragObject"; }

protected:
    void OnStart() override;
};

} // namespace QFX::ActionLib
