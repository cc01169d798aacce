/*
 * Exposes the image's settings to content, sizes its rectangle from the sprite, and answers alpha
 * queries for Graphic::HitTest. AlphaAt first undoes the fitting done by preserveAspect, so that
 * the sprite is asked about the point actually seen under the pointer.
 */
#include "Engine/UI/Image.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/RectTransform.h"

ENGINE_COMPONENT(Engine::UI::Image, "Image");

namespace Engine::UI {

void Image::Describe(Fields<Image>& f) {
    f.Field("color", &Image::color);
    f.Field("raycastTarget", &Image::raycastTarget);
    f.Field("alphaHitThreshold", &Image::alphaHitThreshold);
    f.Field("sprite", &Image::sprite);
    f.Field("imageType", &Image::type); // "type" names the component in content files
    f.Field("preserveAspect", &Image::preserveAspect);
    f.Field("fillMethod", &Image::fillMethod);
    f.Field("fillOrigin", &Image::fillOrigin);
    f.Field("fillAmount", &Image::fillAmount);
    f.Field("fillClockwise", &Image::fillClockwise);
    f.Field("fillCenter", &Image::fillCenter);
}

// A sprite with half the default pixels per unit comes out at twice its pixel size in canvas
// units. Without a sprite or a rectangle nothing changes.
void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!sprite || !rt)
        return;
    // Canvas units are reference pixels: 108 of them make a world unit, as do ppu sprite pixels.
    float scale = Sprite{}.pixelsPerUnit / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 108.0f);
    rt->SetSizeWithCurrentAnchors(0, static_cast<float>(sprite->width) * scale);
    rt->SetSizeWithCurrentAnchors(1, static_cast<float>(sprite->height) * scale);
}

float Image::AlphaAt(float u, float v) const {
    if (!sprite)
        return 1;
    if (type == Type::Simple && preserveAspect && sprite->width > 0 && sprite->height > 0) {
        RectTransform* rt = GetRectTransform();
        if (rt) {
            Vector2 size = rt->Size();
            float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
            // A rectangle of no height takes the sprite's own aspect, so neither correction below
            // applies.
            float rectAspect = size.y > 0 ? size.x / size.y : spriteAspect;
            // A square sprite in a 200x100 rectangle has w = 0.5: u = 0.25 maps to 0, 0.5 stays
            // 0.5, and 0.1 maps to -0.3, outside the picture.
            if (rectAspect > spriteAspect) {
                float w = spriteAspect / rectAspect; // drawn width as a share of the rectangle
                u = (u - (1 - w) / 2) / w;
            } else if (rectAspect < spriteAspect) {
                float h = rectAspect / spriteAspect;
                v = (v - (1 - h) / 2) / h;
            }
            // The empty margins beside or above the fitted picture count as transparent.
            if (u < 0 || u > 1 || v < 0 || v > 1)
                return 0;
        }
    }
    return sprite->AlphaAt(u, v);
}

} // namespace Engine::UI
