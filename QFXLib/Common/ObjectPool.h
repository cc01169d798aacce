#pragma once
// A pool of copies of one template under a parent. Objects handed out move to the current list and
// come back to the end of the available list; the pool never changes their active state: the
// caller shows and places an object it takes, and hides it in OnObjRemoved.

#include "Engine/Content/Template.h"
#include "Engine/Core/Callback.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"

#include <functional>
#include <memory>
#include <vector>

namespace QFX::Common {

class ObjectPool {
public:
    // Copies of a template asset, or of a live object used as the template.
    ObjectPool(std::shared_ptr<Engine::Template> template_, Engine::Transform* spawnerTrans);
    ObjectPool(Engine::GameObject* template_, Engine::Transform* spawnerTrans);

    // Called with each object given back.
    Engine::Callback<Engine::GameObject*> OnObjRemoved;

    // The first available object (a new copy when none is), moved to the current list.
    Engine::GameObject* GetObjInPool();
    // One more copy into the available list.
    void InitantiateObj();
    // Gives back an object that was handed out; anything else is ignored.
    void RemoveObj(Engine::GameObject* obj);
    void RemoveAllCurrentObj();
    void DestroyListAvailable();

    std::vector<Engine::GameObject*> ListCurrent() const { return Live(listCurrent); }
    std::vector<Engine::GameObject*> ListAvailable() const { return Live(listAvailable); }

private:
    static std::vector<Engine::GameObject*> Live(const std::vector<Engine::Ref<Engine::GameObject>>& list);
    // Objects destroyed behind the pool's back (with their scene, say) are dropped, not handed out.
    static void Prune(std::vector<Engine::Ref<Engine::GameObject>>& list);

    std::function<Engine::GameObject*(Engine::Transform*)> instantiate;
    Engine::Ref<Engine::Transform> spawnerTrans;
    std::vector<Engine::Ref<Engine::GameObject>> listCurrent;
    std::vector<Engine::Ref<Engine::GameObject>> listAvailable;
};

} // namespace QFX::Common
