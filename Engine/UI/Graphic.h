#pragma once
// Base of every drawable UI element (images, text, raw images). Pointer input finds graphics whose
// raycast-target flag is on and whose shape contains the pointer.

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

namespace Engine::UI {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // Does the graphic take a pointer at this world point? The default is its rectangle; an image with
    // an alpha hit threshold also asks its sprite's pixels.
    virtual bool HitTest(Vector3 worldPoint) const;
    // Alpha at a point of the rectangle, u and v in 0..1 (1 when the graphic has no pixels to ask).
    virtual float AlphaAt(float u, float v) const {
        (void)u, (void)v;
        return 1;
    }
    float alphaHitThreshold = 0;

    std::string_view TypeName() const override { return "Graphic"; }
};

} // namespace Engine::UI
