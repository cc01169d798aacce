#pragma once
// Behaviour attached to a scene object. The engine calls the hooks; a component overrides the ones it
// needs. Order for one component: OnCreate (when its object is first active), OnEnable, OnStart (before
// its first OnUpdate), OnUpdate and OnLateUpdate every frame, OnDisable, OnDestroy.

#include "Engine/Core/Object.h"
#include "Engine/Runtime/Routine.h"

#include <string>
#include <string_view>

namespace Engine {

class GameObject;
class Transform;
class RectTransform;

class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject; }
    Transform* GetTransform() const;
    RectTransform* GetRectTransform() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Timed routines hosted by this component. A routine stops with its last step, when stopped, or
    // when this component's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    void StopRoutine(RoutineHandle handle);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

    // The registered type name ("Image", "GameManager"), or "Component" when unregistered.
    virtual std::string_view TypeName() const;

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppQuit() {}

    GameObject* gameObject = nullptr;

private:
    friend class GameObject;
    friend class Runtime;
    friend class Lifecycle;

    bool enabled = true;
    bool created = false;       // OnCreate ran
    bool started = false;       // OnStart ran
    bool enabledHookOn = false; // OnEnable ran without a matching OnDisable
    bool destroyPending = false;
    std::uint64_t createdFrame = 0;
};

} // namespace Engine
