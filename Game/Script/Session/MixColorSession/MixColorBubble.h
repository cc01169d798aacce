#pragma once
// The target bubble over the glass: the partner colour, the fixed flask's colour and the colour the
// two make, so the child sees what to pour before pouring it.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

namespace Engine::UI {
class Image;
}

class MixColorBubble : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Image> colorImage;
    Engine::Ref<Engine::UI::Image> staticColorImage;
    Engine::Ref<Engine::UI::Image> resultColor;

    void InitBubble(Engine::Color c1, Engine::Color c2, Engine::Color c3);

    static void Describe(Engine::Fields<MixColorBubble>& f);
    std::string_view TypeName() const override { return "MixColorBubble"; }
};
