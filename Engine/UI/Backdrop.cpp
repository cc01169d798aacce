/*
 * Draws a sprite at its own proportions, centred in the component's rectangle, and fills the
 * leftover bands by stretching the picture's edge. Fit sizes that rectangle to the main camera's
 * view, while AppendDraws works from whatever world rectangle it finds. FitRect does the geometry
 * for the drawing and touches no component state.
 */
#include "Engine/UI/Backdrop.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"

#include <cmath>

ENGINE_COMPONENT(Engine::UI::Backdrop, "Backdrop");

namespace Engine::UI {

void Backdrop::Describe(Fields<Backdrop>& f) {
    f.Field("color", &Backdrop::color);
    f.Field("raycastTarget", &Backdrop::raycastTarget);
    f.Field("sprite", &Backdrop::sprite);
    f.Field("keepParentWidth", &Backdrop::keepParentWidth);
}

Rect Backdrop::FitRect(float pictureAspect, const Rect& area) {
    // The comparisons are negated so that NaN fails them too; any unusable input returns the area
    // unchanged.
    if (!(pictureAspect > 0) || !std::isfinite(pictureAspect) || !(area.width > 0) || !(area.height > 0))
        return area;
    Rect inner = area;
    // Only one side ever shrinks: a square picture in a 200 by 100 area becomes 100 wide and moves
    // in by 50.
    if (area.width / area.height > pictureAspect) {
        inner.width = area.height * pictureAspect;
        inner.x = area.x + (area.width - inner.width) / 2;
    } else {
        inner.height = area.width / pictureAspect;
        inner.y = area.y + (area.height - inner.height) / 2;
    }
    return inner;
}

void Backdrop::Fit() {
    RectTransform* rt = GetRectTransform();
    Camera* camera = Camera::Main();
    if (!rt || !camera)
        return;
    const Rect view = camera->ViewRect();
    // The view in the parent's units (a canvas scales its tree down to world units).
    Vector3 scale{1, 1, 1};
    if (Transform* parent = rt->Parent())
        scale = parent->LossyScale();
    // A parent scaled to zero has no usable units, so the layout is left as it was rather than
    // divided by zero.
    if (!(std::abs(scale.x) > 0) || !(std::abs(scale.y) > 0))
        return;
    // With both anchors on one point, the size delta is the full size and the rectangle sits
    // centred on its parent.
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    // A view 10 wide under a scale of 0.01 needs 1000 units. The sign is dropped so a mirrored
    // parent still gives a positive size.
    float width = view.width / std::abs(scale.x);
    if (keepParentWidth)
        if (auto* parent = dynamic_cast<RectTransform*>(rt->Parent()))
            width = parent->Size().x;
    rt->SetSizeDelta({width, view.height / std::abs(scale.y)});
}

void Backdrop::AppendDraws(std::vector<DrawCommand>& out) {
    RectTransform* rt = GetRectTransform();
    if (!sprite || !rt || color.a <= 0)
        return;
    const Rect area = rt->WorldRect();
    if (!(area.width > 0) || !(area.height > 0))
        return;
    // A sprite without a size takes the area's own proportions, so it fills everything and leaves
    // no bands.
    const bool sized = sprite->width > 0 && sprite->height > 0;
    const float pictureAspect = sized ? static_cast<float>(sprite->width) / static_cast<float>(sprite->height)
                                      : area.width / area.height;
    const Rect inner = FitRect(pictureAspect, area);
    DrawCommand c;
    c.source = gameObject;
    c.sprite = sprite;
    // The picture's size at this scale, so an SVG is rasterised sharp.
    c.imageWorldSize = {inner.width, inner.height};
    // Empty quads are dropped, so all four bands can be requested below though at most one
    // opposite pair has any extent.
    auto quad = [&](Vector2 p0, Vector2 p1, float u0, float v0, float u1, float v1) {
        if (!(p1.x - p0.x > 0) || !(p1.y - p0.y > 0))
            return;
        const DrawVertex bl{p0, {u0, v0}, color}, br{{p1.x, p0.y}, {u1, v0}, color}, tr{p1, {u1, v1}, color},
            tl{{p0.x, p1.y}, {u0, v1}, color};
        c.vertices.insert(c.vertices.end(), {bl, br, tr, bl, tr, tl});
    };
    const Vector2 a0 = area.Min(), a1 = area.Max(), i0 = inner.Min(), i1 = inner.Max();
    quad(i0, i1, 0, 0, 1, 1);
    // The bands beyond the picture repeat its outermost texels (half a texel in from the edge, so a
    // filtering renderer samples nothing past it). Pictures keep outlines off their border for this.
    const float du = sized ? 0.5f / static_cast<float>(sprite->width) : 0;
    const float dv = sized ? 0.5f / static_cast<float>(sprite->height) : 0;
    // One texture coordinate is held fixed across each band, which stretches the edge row or
    // column outwards. No corners are needed, as the picture always fills the area along one axis.
    quad({i0.x, i1.y}, {i1.x, a1.y}, 0, 1 - dv, 1, 1 - dv); // above
    quad({i0.x, a0.y}, {i1.x, i0.y}, 0, dv, 1, dv);         // below
    quad({a0.x, i0.y}, {i0.x, i1.y}, du, 0, du, 1);         // left
    quad({i1.x, i0.y}, {a1.x, i1.y}, 1 - du, 0, 1 - du, 1); // right
    out.push_back(std::move(c));
}

} // namespace Engine::UI
