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

Backdrop::Crop Backdrop::CoverCrop(float pictureAspect, float areaAspect) {
    Crop crop;
    if (!(pictureAspect > 0) || !(areaAspect > 0) || !std::isfinite(pictureAspect) ||
        !std::isfinite(areaAspect))
        return crop;
    if (areaAspect > pictureAspect) {
        // A wider area: the picture's full width, the middle of its height.
        const float shown = pictureAspect / areaAspect;
        crop.v0 = (1 - shown) / 2;
        crop.v1 = crop.v0 + shown;
    } else if (areaAspect < pictureAspect) {
        const float shown = areaAspect / pictureAspect;
        crop.u0 = (1 - shown) / 2;
        crop.u1 = crop.u0 + shown;
    }
    return crop;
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
    if (!(std::abs(scale.x) > 0) || !(std::abs(scale.y) > 0))
        return;
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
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
    const float pictureAspect = sprite->width > 0 && sprite->height > 0
                                    ? static_cast<float>(sprite->width) / static_cast<float>(sprite->height)
                                    : area.width / area.height;
    const Crop crop = CoverCrop(pictureAspect, area.width / area.height);
    DrawCommand c;
    c.source = gameObject;
    c.sprite = sprite;
    // The whole picture's size at this scale: an SVG is rasterised sharp for the part shown.
    c.imageWorldSize = {area.width / (crop.u1 - crop.u0), area.height / (crop.v1 - crop.v0)};
    const Vector2 p0 = area.Min(), p1 = area.Max();
    const DrawVertex bl{p0, {crop.u0, crop.v0}, color}, br{{p1.x, p0.y}, {crop.u1, crop.v0}, color},
        tr{p1, {crop.u1, crop.v1}, color}, tl{{p0.x, p1.y}, {crop.u0, crop.v1}, color};
    c.vertices = {bl, br, tr, bl, tr, tl};
    out.push_back(std::move(c));
}

} // namespace Engine::UI
