#pragma once
// A sprite in the world: drawn at the object's transform, its size the sprite's pixels over its
// pixels per unit, placed by the sprite's pivot.

#include "Engine/Core/Math.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/Component.h"

#include <memory>

namespace Engine {

class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    // The world rectangle the sprite covers (axis-aligned around its corners); empty without a sprite.
    Rect WorldBounds() const;

    static void Describe(Fields<SpriteRenderer>& f);
    std::string_view TypeName() const override { return "SpriteRenderer"; }
};

} // namespace Engine
