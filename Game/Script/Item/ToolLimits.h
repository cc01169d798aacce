#pragma once
// The rectangle a wiping tool may not leave: the x of its left and right markers, the y of its upper
// and lower ones. A marker that is not set leaves that side open.

#include "Engine/Core/Object.h"
#include "Engine/Scene/Transform.h"

inline void ClampToLimits(Engine::Transform& tool, const Engine::Ref<Engine::Transform>& left,
                          const Engine::Ref<Engine::Transform>& right,
                          const Engine::Ref<Engine::Transform>& up,
                          const Engine::Ref<Engine::Transform>& down) {
    Engine::Vector3 p = tool.Position();
    if (Engine::Transform* l = left.Get(); l && p.x <= l->Position().x)
        p.x = l->Position().x;
    if (Engine::Transform* r = right.Get(); r && p.x >= r->Position().x)
        p.x = r->Position().x;
    if (Engine::Transform* u = up.Get(); u && p.y >= u->Position().y)
        p.y = u->Position().y;
    if (Engine::Transform* d = down.Get(); d && p.y <= d->Position().y)
        p.y = d->Position().y;
    tool.SetPosition(p);
}
