/*
 * Builds and changes the scene tree. An object is owned by its parent's children list or, at the
 * top, by its scene's roots; the parent, scene and transform pointers own nothing. Create links a
 * new node in, SetActive and Attach call Lifecycle when hooks may be due, and destroy requests are
 * passed to the runtime.
 */
#include "Engine/Scene/GameObject.h"

#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/Lifecycle.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"

namespace Engine {

GameObject::GameObject(std::string n) {
    name = std::move(n);
}

GameObject::~GameObject() {
    // Children first, then components, so no component outlives the object it was attached to.
    children.clear();
    components.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent, bool rect) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    t->gameObject = raw;
    // The transform does not go through Attach. Marking it created makes Lifecycle skip its
    // OnCreate but still call its OnDestroy.
    t->created = true;
    raw->transform = t.get();
    raw->components.push_back(std::move(t));
    if (parent) {
        raw->parent = parent->GetGameObject();
        raw->parent->children.push_back(std::move(object));
    } else {
        Scene& scene = Runtime::Current().Scenes().ActiveScene();
        raw->scene = &scene;
        scene.roots.push_back(std::move(object));
    }
    return raw;
}

RectTransform* GameObject::GetRectTransform() const {
    return transform && transform->IsRect() ? static_cast<RectTransform*>(transform) : nullptr;
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent)
        if (!o->activeSelf)
            return false;
    return true;
}

bool GameObject::LiveAndActive() const {
    for (const GameObject* o = this; o; o = o->parent)
        if (!o->activeSelf || o->destroyPending)
            return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active)
        return;
    // Activity in the hierarchy is compared before and after the change. Under an inactive parent
    // both values are false, so no hook runs now; the new flag counts once the parent is
    // activated.
    bool was = ActiveInHierarchy();
    activeSelf = active;
    bool now = ActiveInHierarchy();
    if (was == now)
        return;
    if (now)
        Lifecycle::Activate(this);
    else
        Lifecycle::Deactivate(this);
}

Scene* GameObject::GetScene() const {
    const GameObject* o = this;
    while (o->parent)
        o = o->parent;
    return o->scene;
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject = this;
    components.push_back(std::move(component));
    // A component added to an inactive object gets its hooks later, when Activate reaches the
    // object.
    if (!Lifecycle::Building() && ActiveInHierarchy())
        Lifecycle::EnableComponent(raw);
    return raw;
}

std::string GameObject::Path() const {
    std::string path = name;
    // Names are put in front while climbing: for C under B under A the path grows from "C" to
    // "B/C" to "A/B/C".
    for (const GameObject* o = parent; o; o = o->parent)
        path = o->name + "/" + path;
    return path;
}

void GameObject::Destroy(Object* object, float delaySeconds) {
    // A null object, or a call when no runtime exists, is ignored.
    if (object && Runtime::Exists())
        Runtime::Current().ScheduleDestroy(object, delaySeconds);
}

void GameObject::DestroyImmediate(Object* object) {
    if (object && Runtime::Exists())
        Runtime::Current().DestroyNow(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!IsLive(object))
        return;
    GameObject* root = object;
    while (root->parent)
        root = root->parent;
    if (root != object)
        Log::Warning("DontDestroyOnLoad only works for root objects: keeping the root '" + root->name +
                     "' alive");
    Scene* from = root->scene;
    Scene& to = Runtime::Current().Scenes().PersistentScene();
    // Set even when the root already sits in the persistent scene and nothing has to move.
    root->persistent = true;
    if (from == &to)
        return;
    for (auto it = from->roots.begin(); it != from->roots.end(); ++it)
        if (it->get() == root) {
            // Ownership is taken out of the slot before the erase, which would otherwise delete
            // the object. The loop must end after this, since the erase invalidates its iterator.
            std::unique_ptr<GameObject> owned = std::move(*it);
            from->roots.erase(it);
            root->scene = &to;
            to.roots.push_back(std::move(owned));
            return;
        }
}

} // namespace Engine
