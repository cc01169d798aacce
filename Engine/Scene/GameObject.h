#pragma once
// A node of the scene tree. It owns its components (the first is always its Transform, a
// RectTransform for UI objects) and its children.

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class Scene;
class Transform;
class RectTransform;

class GameObject final : public Object {
public:
    // Creates an object under `parent` (or at the root of the active scene). UI objects get a
    // RectTransform.
    static GameObject* Create(std::string name, Transform* parent = nullptr, bool rect = false);

    // Deferred: the object and its children are destroyed at the end of the frame.
    static void Destroy(Object* object, float delaySeconds = 0);
    // Now: hooks run at once; the memory is released at the next safe point of the frame.
    static void DestroyImmediate(Object* object);
    // Keeps the object's root alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    ~GameObject() override;

    Transform* GetTransform() const { return transform; }
    RectTransform* GetRectTransform() const;

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyPending() const { return destroyPending; }
    // Active in the hierarchy and neither it nor a parent is waiting to be destroyed.
    bool LiveAndActive() const;

    const std::string& Tag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag == t; }
    int Layer() const { return layer; }
    void SetLayer(int l) { layer = l; }

    Scene* GetScene() const;

    template <class T, class... A> T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds an already constructed component (the content loader builds them by type name).
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T> T* GetComponent() const {
        for (auto& c : components)
            if (!c->destroyPending)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T> T* GetOrAddComponent() {
        if (T* t = GetComponent<T>())
            return t;
        return AddComponent<T>();
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (!c->destroyPending)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Path from the scene root, names joined by '/'.
    std::string Path() const;

private:
    friend class Transform;
    friend class Scene;
    friend class Lifecycle;
    friend class Runtime;
    friend class SceneManager;

    explicit GameObject(std::string name);
    Component* Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Transform* transform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<GameObject>> children;
    GameObject* parent = nullptr;
    Scene* scene = nullptr; // set on roots; children ask their root
    bool activeSelf = true;
    bool destroyPending = false;
    bool persistent = false;
    std::string tag = "Untagged";
    int layer = 0;
};

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !ActiveInHierarchy())
        return;
    for (auto& c : components)
        if (!c->destroyPending)
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
                if (firstOnly)
                    return;
            }
    for (auto& child : children) {
        if (child->destroyPending)
            continue;
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T> T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->parent)
        if (includeInactive || o->ActiveInHierarchy())
            if (T* t = o->GetComponent<T>())
                return t;
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return gameObject ? gameObject->GetComponent<T>() : nullptr;
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject ? gameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject ? gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}

} // namespace Engine
