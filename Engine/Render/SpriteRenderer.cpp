/*
 * Registers the sprite component, lists its fields for reflection under their text names, and
 * works out the world rectangle its sprite covers from the sprite's size, its pivot and the
 * object's transform.
 */
#include "Engine/Render/SpriteRenderer.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Transform.h"

#include <algorithm>

ENGINE_COMPONENT(Engine::SpriteRenderer, "SpriteRenderer");

namespace Engine {

void SpriteRenderer::Describe(Fields<SpriteRenderer>& f) {
    f.Field("sprite", &SpriteRenderer::sprite);
    f.Field("color", &SpriteRenderer::color);
    f.Field("flipX", &SpriteRenderer::flipX);
    f.Field("flipY", &SpriteRenderer::flipY);
    f.Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

Rect SpriteRenderer::WorldBounds() const {
    if (!sprite)
        return {};
    Vector2 size = sprite->SizeInUnits();
    // The pivot sits at the local origin: a 2x1 unit sprite with a centred pivot starts at (-1,
    // -0.5).
    Vector2 min{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y};
    Matrix4 m = GetTransform()->LocalToWorld();
    Vector3 c[4] = {m.MultiplyPoint({min.x, min.y, 0}), m.MultiplyPoint({min.x + size.x, min.y, 0}),
                    m.MultiplyPoint({min.x + size.x, min.y + size.y, 0}),
                    m.MultiplyPoint({min.x, min.y + size.y, 0})};
    // A rotation can make any corner the outermost one, so all four are compared.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace Engine
