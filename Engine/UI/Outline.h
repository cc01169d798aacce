#pragma once
// Draws the graphic on the same object four more times behind itself, shifted diagonally by
// `effectDistance` in the effect colour, so it reads as outlined.

#include "Engine/Core/Math.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

namespace Engine::UI {

class Outline : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    // The outline's alpha follows the graphic's own alpha.
    bool useGraphicAlpha = true;

    static void Describe(Fields<Outline>& f);
    std::string_view TypeName() const override { return "Outline"; }
};

} // namespace Engine::UI
