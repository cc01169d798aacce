/*
 * Registers the outline under its content name and makes its colour, distance and alpha setting
 * available as fields in content files.
 */
#include "Engine/UI/Outline.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"

ENGINE_COMPONENT(Engine::UI::Outline, "Outline");

namespace Engine::UI {

void Outline::Describe(Fields<Outline>& f) {
    f.Field("effectColor", &Outline::effectColor);
    f.Field("effectDistance", &Outline::effectDistance);
    f.Field("useGraphicAlpha", &Outline::useGraphicAlpha);
}

} // namespace Engine::UI
