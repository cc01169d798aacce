#pragma once
// Demo-scene helper: each click on the object switches its image between two colours, so a person
// can see that the pointer reaches a UI button.

#include "Engine/Core/Math.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

namespace Engine::UI {

class ClickColorToggle : public Component, public PointerClickHandler {
public:
    Color colorA = Color::White();
    Color colorB{1, 0.6f, 0.6f, 1};
    bool onB = false;

    void OnPointerClick(PointerEventData& e) override;

    static void Describe(Fields<ClickColorToggle>& f);
    std::string_view TypeName() const override { return "ClickColorToggle"; }

protected:
    void OnStart() override;

private:
    void Apply();
};

} // namespace Engine::UI
