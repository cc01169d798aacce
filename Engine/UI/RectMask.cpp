/*
 * Decides whether a point survives the masks above an object; nested masks combine, so it must lie
 * inside every enabled one.
 */
#include "Engine/UI/RectMask.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"

namespace Engine::UI {

bool RectMask::PassesMasks(const GameObject* object, Vector3 worldPoint) {
    // Starts at the parent, so a mask does not clip the object it sits on.
    for (Transform* t = object->GetTransform()->Parent(); t; t = t->Parent()) {
        auto* mask = t->GetGameObject()->GetComponent<RectMask>();
        auto* rt = t->GetGameObject()->GetRectTransform();
        if (mask && mask->Enabled() && rt) {
            Vector3 local = rt->InverseTransformPoint(worldPoint);
            if (!rt->GetRect().Contains({local.x, local.y}))
                return false;
        }
    }
    return true;
}

} // namespace Engine::UI
