/*
 * Registers the text component with its designer fields and checks its font at start.
 */
#include "Engine/UI/Text.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"

ENGINE_COMPONENT(Engine::UI::Text, "Text");

namespace Engine::UI {

void Text::Describe(Fields<Text>& f) {
    f.Field("color", &Text::color);
    // The constructor turns this off, so a text takes the pointer only when content or code turns
    // it on.
    f.Field("raycastTarget", &Text::raycastTarget);
    f.Field("text", &Text::text);
    f.Field("font", &Text::font);
    f.Field("fontSize", &Text::fontSize);
    f.Field("alignment", &Text::alignment);
    f.Field("richText", &Text::richText);
    f.Field("wrap", &Text::wrap);
}

void Text::OnStart() {
    Assets::FontPath(font);
}

} // namespace Engine::UI
