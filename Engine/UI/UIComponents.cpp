// Content names and designer fields of the UI building blocks declared in Canvas.h and RectMask.h.

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectMask.h"

// Canvas has no Describe member of its own; specialising Describer here keeps the reflection
// headers out of Canvas.h.
template <> struct Engine::Describer<Engine::UI::Canvas> {
    static void Describe(Fields<UI::Canvas>& f) {
        f.Field("sortingOrder", &UI::Canvas::sortingOrder);
        f.Field("worldSpace", &UI::Canvas::worldSpace);
    }
};
template <> struct Engine::Describer<Engine::UI::CanvasGroup> {
    static void Describe(Fields<UI::CanvasGroup>& f) {
        // Multiplied with the alphas of the other enabled groups above an object, so 1 leaves them
        // unchanged.
        f.Field("alpha", &UI::CanvasGroup::alpha);
        f.Field("interactable", &UI::CanvasGroup::interactable);
        f.Field("blocksRaycasts", &UI::CanvasGroup::blocksRaycasts);
    }
};

ENGINE_COMPONENT(Engine::UI::Canvas, "Canvas");
ENGINE_COMPONENT(Engine::UI::CanvasGroup, "CanvasGroup");
// Has no Describer here because RectMask declares no fields.
ENGINE_COMPONENT(Engine::UI::RectMask, "RectMask");
