/*
 * Tests a pointer against a graphic in its own local space, first by rectangle and then, if a
 * threshold is set, by alpha.
 */
#include "Engine/UI/Graphic.h"

#include "Engine/Scene/RectTransform.h"

namespace Engine::UI {

bool Graphic::HitTest(Vector3 worldPoint) const {
    RectTransform* rt = GetRectTransform();
    if (!rt)
        return false;
    Vector3 local = rt->InverseTransformPoint(worldPoint);
    Rect r = rt->GetRect();
    if (!r.Contains({local.x, local.y}))
        return false;
    if (alphaHitThreshold <= 0)
        return true;
    // With r.x = -50 and width 100, local.x = 25 gives u = 0.75.
    float u = r.width > 0 ? (local.x - r.x) / r.width : 0;
    float v = r.height > 0 ? (local.y - r.y) / r.height : 0;
    return AlphaAt(u, v) >= alphaHitThreshold;
}

} // namespace Engine::UI
