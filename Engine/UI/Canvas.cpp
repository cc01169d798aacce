/*
 * Keeps a root canvas covering the main camera's view, and answers questions about an object by
 * walking up its parents. Fit reruns on every late update, so the rectangle follows the camera and
 * the window. The walks start at the object itself and pass over disabled components.
 */
#include "Engine/UI/Canvas.h"

#include "Engine/Render/Camera.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"

namespace Engine::UI {

void Canvas::Fit() {
    if (worldSpace)
        return;
    RectTransform* rt = GetRectTransform();
    Camera* camera = Camera::Main();
    // A canvas with a parent is left alone: only a root is sized to the view.
    if (!rt || !camera || rt->Parent())
        return;
    Vector2 screen = camera->ScreenSize();
    // 108 canvas units to a world unit on every screen: a screen narrower than the design area gets
    // a taller canvas, so UI anchored to its edges sits at the real edges and the middle keeps its size.
    float scale = 2 * camera->orthographicSize / ReferenceHeight;
    // Written as a negation so that NaN is refused along with zero, before the division below.
    if (!(scale > 0))
        return;
    // With orthographicSize 5 the scale is 10/1080; a ViewSize of 5 gives height 1080, a ViewSize
    // of 6 gives 1296.
    float height = 2 * camera->ViewSize() / scale;
    float width = height * screen.x / screen.y;
    Vector3 c = camera->GetTransform()->Position();
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({width, height});
    rt->SetAnchoredPosition3D({c.x, c.y, 0});
    rt->SetLocalScale({scale, scale, scale});
    rt->SetLocalRotation(Quaternion::Identity());
}

Canvas* Canvas::Of(const GameObject* object) {
    for (const GameObject* o = object; o;
         o = o->GetTransform()->Parent() ? o->GetTransform()->Parent()->GetGameObject() : nullptr)
        if (auto* c = o->GetComponent<Canvas>())
            if (c->Enabled())
                return c;
    return nullptr;
}

// Nested groups multiply: 0.5 under 0.5 gives 0.25.
float CanvasGroup::AlphaOf(const GameObject* object) {
    float a = 1;
    for (const GameObject* o = object; o;
         o = o->GetTransform()->Parent() ? o->GetTransform()->Parent()->GetGameObject() : nullptr)
        for (auto* g : o->GetComponents<CanvasGroup>())
            if (g->Enabled())
                a *= g->alpha;
    return a;
}

// One enabled group with either flag off is enough, so an inner group cannot turn input back on.
bool CanvasGroup::BlocksRaycastsOf(const GameObject* object) {
    for (const GameObject* o = object; o;
         o = o->GetTransform()->Parent() ? o->GetTransform()->Parent()->GetGameObject() : nullptr)
        for (auto* g : o->GetComponents<CanvasGroup>())
            if (g->Enabled() && (!g->blocksRaycasts || !g->interactable))
                return false;
    return true;
}

} // namespace Engine::UI
