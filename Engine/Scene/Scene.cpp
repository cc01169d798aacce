/*
 * Lists a scene's root objects as plain pointers, while the scene keeps owning them.
 */
#include "Engine/Scene/Scene.h"

#include "Engine/Scene/GameObject.h"

namespace Engine {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (auto& r : roots)
        out.push_back(r.get());
    return out;
}

} // namespace Engine
