/*
 * Runs activation and destruction hooks according to flags kept on each component: created lets
 * OnCreate run once, and enabledHookOn pairs an OnEnable with one OnDisable. Trees and component
 * lists are copied into flat lists first, so hooks may change the real ones during a walk. A flag
 * is changed before the hook it guards, so a hook that calls back into this code does not start
 * itself again.
 */
#include "Engine/Scene/Lifecycle.h"

#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"

#include <vector>

namespace Engine {
namespace {

// A count, not a flag, so scopes can nest: with two open, closing the inner one leaves 1 and hooks
// stay off.
int buildDepth = 0;

void CollectTree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    // The list is also the work queue and grows during the loop, hence the index instead of
    // iterators. The order is level by level: A with children B and C, and D under B, gives A, B,
    // C, D.
    for (std::size_t i = 0; i < out.size(); ++i) {
        GameObject* o = out[i];
        for (int c = 0; c < o->GetTransform()->ChildCount(); ++c)
            out.push_back(o->GetTransform()->GetChild(c)->GetGameObject());
    }
}

// A copy, because a hook that adds a component may reallocate the object's own vector.
std::vector<Component*> ComponentsOf(GameObject* o) {
    std::vector<Component*> list;
    for (auto& c : o->Components())
        list.push_back(c.get());
    return list;
}

} // namespace

Lifecycle::BuildScope::BuildScope() {
    ++buildDepth;
}
Lifecycle::BuildScope::~BuildScope() {
    --buildDepth;
}
bool Lifecycle::Building() {
    return buildDepth > 0;
}

void Lifecycle::Activate(GameObject* root) {
    if (Building() || !root || !Runtime::Exists())
        return;
    // Depth-first, parents before children; each component gets OnCreate then OnEnable. The tree is
    // re-checked at every step because a hook may deactivate, destroy or add objects.
    std::vector<GameObject*> objects;
    CollectTree(root, objects);
    for (GameObject* o : objects) {
        if (!IsLive(o) || o->IsDestroyPending() || !o->ActiveInHierarchy())
            continue;
        for (Component* c : ComponentsOf(o)) {
            if (!IsLive(c) || c->destroyPending || !o->ActiveInHierarchy())
                continue;
            if (!c->created) {
                c->created = true;
                c->createdFrame = Time::FrameCount();
                c->OnCreate();
            }
            // Tested again because OnCreate may have disabled or destroyed the component,
            // deactivated its object, or already caused OnEnable to run.
            if (IsLive(c) && c->enabled && !c->enabledHookOn && !c->destroyPending &&
                o->ActiveInHierarchy()) {
                c->enabledHookOn = true;
                c->OnEnable();
            }
        }
    }
}

// SetActive clears activeSelf before this call, so OnDisable already sees the object as inactive.
void Lifecycle::Deactivate(GameObject* root) {
    if (!root || !Runtime::Exists())
        return;
    std::vector<GameObject*> objects;
    CollectTree(root, objects);
    for (GameObject* o : objects)
        for (Component* c : ComponentsOf(o)) {
            if (!IsLive(c))
                continue;
            // Done for disabled components as well, since they may still host routines;
            // DisableComponent itself stops none.
            Runtime::Current().StopAllRoutines(c);
            if (c->enabledHookOn) {
                c->enabledHookOn = false;
                c->OnDisable();
            }
        }
}

void Lifecycle::EnableComponent(Component* c) {
    if (Building() || !Runtime::Exists() || !c->gameObject || !c->gameObject->ActiveInHierarchy())
        return;
    if (!c->created) {
        c->created = true;
        c->createdFrame = Time::FrameCount();
        c->OnCreate();
    }
    if (IsLive(c) && c->enabled && !c->enabledHookOn) {
        c->enabledHookOn = true;
        c->OnEnable();
    }
}

void Lifecycle::DisableComponent(Component* c) {
    if (c->enabledHookOn) {
        c->enabledHookOn = false;
        c->OnDisable();
    }
}

void Lifecycle::Destroy(Component* c) {
    if (!IsLive(c))
        return;
    // Set before the hooks, so GetComponent on the object no longer returns this component while
    // they run.
    c->destroyPending = true;
    if (Runtime::Exists())
        Runtime::Current().StopAllRoutines(c);
    if (c->enabledHookOn) {
        c->enabledHookOn = false;
        c->OnDisable();
    }
    // A component whose object was never active had no OnCreate and so gets no OnDestroy.
    if (c->created)
        c->OnDestroy();
    c->MarkDead();
}

void Lifecycle::Destroy(GameObject* root) {
    if (!IsLive(root))
        return;
    std::vector<GameObject*> objects;
    CollectTree(root, objects);
    // The whole subtree is marked before the first hook, so a hook sees its relatives as pending
    // too, whatever their place in the list.
    for (GameObject* o : objects)
        o->destroyPending = true;
    for (GameObject* o : objects)
        for (Component* c : ComponentsOf(o)) {
            if (!IsLive(c))
                continue;
            if (Runtime::Exists())
                Runtime::Current().StopAllRoutines(c);
            if (c->enabledHookOn) {
                c->enabledHookOn = false;
                c->OnDisable();
            }
        }
    // A separate pass, so the OnDisable calls for the subtree come before its first OnDestroy.
    for (GameObject* o : objects)
        for (Component* c : ComponentsOf(o))
            if (IsLive(c)) {
                c->destroyPending = true;
                if (c->created)
                    c->OnDestroy();
            }
    // Dead marks come last, so the OnDestroy hooks above can still reach the other objects of the
    // tree as live ones.
    for (GameObject* o : objects) {
        for (Component* c : ComponentsOf(o))
            c->MarkDead();
        o->MarkDead();
    }
}

} // namespace Engine
