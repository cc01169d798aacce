#pragma once
// Clips the drawing and the pointer input of everything under it to its own rectangle.

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

namespace Engine::UI {

class RectMask : public Component {
public:
    // False when the world point lies outside any enabled rectangle mask above the object.
    static bool PassesMasks(const GameObject* object, Vector3 worldPoint);
    std::string_view TypeName() const override { return "RectMask"; }
};

} // namespace Engine::UI
