/*
 * Hands out copies of a template and takes them back for reuse. Both constructors reduce their
 * template to one instantiate function, so the rest of the pool does not care which kind it was.
 * An object moves from listAvailable to listCurrent when taken and back again when returned. The
 * lists hold Refs, which are tested before use because objects can be destroyed elsewhere.
 */
#include "QFXLib/Common/ObjectPool.h"

#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"

#include <algorithm>

namespace QFX::Common {

ObjectPool::ObjectPool(std::shared_ptr<Engine::Template> template_, Engine::Transform* spawner)
    : spawnerTrans(spawner) {
    // The lambda shares ownership of the template asset, which therefore stays loaded as long as
    // the pool can copy it.
    instantiate = [t = std::move(template_)](Engine::Transform* parent) -> Engine::GameObject* {
        if (!t) {
            Engine::Log::Error("[ObjectPool] no template to copy");
            return nullptr;
        }
        return Engine::ObjectLoader::Instantiate(*t, parent);
    };
}

ObjectPool::ObjectPool(Engine::GameObject* template_, Engine::Transform* spawner) : spawnerTrans(spawner) {
    // A live template object can be destroyed while the pool exists, so its Ref is tested at every
    // copy.
    instantiate =
        [t = Engine::Ref<Engine::GameObject>(template_)](Engine::Transform* parent) -> Engine::GameObject* {
        if (!t) {
            Engine::Log::Error("[ObjectPool] the template object is gone");
            return nullptr;
        }
        return Engine::ObjectLoader::Instantiate(*t.Get(), parent);
    };
}

Engine::GameObject* ObjectPool::GetObjInPool() {
    Prune(listAvailable);
    if (listAvailable.empty()) {
        InitantiateObj();
        if (listAvailable.empty())
            return nullptr; // the copy failed and said why
    }
    Engine::Ref<Engine::GameObject> obj = listAvailable.front();
    listAvailable.erase(listAvailable.begin());
    listCurrent.push_back(obj);
    return obj.Get();
}

void ObjectPool::InitantiateObj() {
    if (Engine::GameObject* made = instantiate(spawnerTrans.Get()))
        listAvailable.emplace_back(made);
}

void ObjectPool::RemoveObj(Engine::GameObject* obj) {
    // A null obj must match nothing; without that test it would equal the Ref of a destroyed
    // object.
    auto it = std::find_if(listCurrent.begin(), listCurrent.end(),
                           [obj](const Engine::Ref<Engine::GameObject>& r) { return obj && r.Get() == obj; });
    if (it == listCurrent.end())
        return;
    // Both lists and the parent are settled before OnObjRemoved runs, so a handler sees the object
    // as already available.
    listCurrent.erase(it);
    listAvailable.emplace_back(obj);
    obj->GetTransform()->SetParent(spawnerTrans.Get());
    if (OnObjRemoved)
        OnObjRemoved(obj);
}

void ObjectPool::RemoveAllCurrentObj() {
    while (!listCurrent.empty()) {
        // RemoveObj erases from listCurrent, so the loop takes the front anew each time instead of
        // holding an iterator. Dead Refs are erased here, as RemoveObj cannot find them.
        Engine::GameObject* obj = listCurrent.front().Get();
        if (obj)
            RemoveObj(obj);
        else
            listCurrent.erase(listCurrent.begin());
    }
}

void ObjectPool::DestroyListAvailable() {
    // Objects still handed out are not touched and can be returned later.
    for (auto& obj : listAvailable)
        if (obj)
            Engine::GameObject::Destroy(obj.Get());
    listAvailable.clear();
}

std::vector<Engine::GameObject*> ObjectPool::Live(const std::vector<Engine::Ref<Engine::GameObject>>& list) {
    std::vector<Engine::GameObject*> out;
    for (const auto& r : list)
        if (r)
            out.push_back(r.Get());
    return out;
}

void ObjectPool::Prune(std::vector<Engine::Ref<Engine::GameObject>>& list) {
    std::erase_if(list, [](const Engine::Ref<Engine::GameObject>& r) { return !r; });
}

} // namespace QFX::Common
