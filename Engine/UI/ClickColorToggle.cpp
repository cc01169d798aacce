/*
 * Flips onB on each click and copies the matching colour into the graphic on the same object. The
 * state lives in onB alone; Apply derives the colour from it.
 */
#include "Engine/UI/ClickColorToggle.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/Graphic.h"

ENGINE_COMPONENT(Engine::UI::ClickColorToggle, "ClickColorToggle");

namespace Engine::UI {

void ClickColorToggle::Describe(Fields<ClickColorToggle>& f) {
    f.Field("colorA", &ClickColorToggle::colorA);
    f.Field("colorB", &ClickColorToggle::colorB);
    f.Field("onB", &ClickColorToggle::onB);
}

// Shows the colour for the onB value loaded from content before any click happens.
void ClickColorToggle::OnStart() {
    Apply();
}

void ClickColorToggle::OnPointerClick(PointerEventData&) {
    onB = !onB;
    Apply();
    Log::Info(std::string("Demo button '") + gameObject->Path() + "' clicked: " + (onB ? "second" : "first") +
              " colour");
}

// Without a graphic on the object the state still flips, but nothing is recoloured.
void ClickColorToggle::Apply() {
    if (auto* g = GetComponent<Graphic>())
        g->color = onB ? colorB : colorA;
}

} // namespace Engine::UI
