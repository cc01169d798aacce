#pragma once
// Runs the components' activation hooks when objects enter or leave the active hierarchy. Internal to
// the engine; the content loader uses BuildScope to create a whole tree before any hook runs.

namespace Engine {

class GameObject;
class Component;

class Lifecycle {
public:
    // Runs OnCreate (first time) and OnEnable for every component that has become active under root.
    static void Activate(GameObject* root);
    // Runs OnDisable for every component under root that leaves the active hierarchy and stops the
    // routines those components host.
    static void Deactivate(GameObject* root);
    static void EnableComponent(Component* c);
    static void DisableComponent(Component* c);
    // OnDisable (if enabled) and OnDestroy for a whole subtree or one component, then marks them dead.
    static void Destroy(GameObject* root);
    static void Destroy(Component* c);

    // While a scope is open, components added to objects run no hooks; the loader activates the built
    // tree when it closes the scope.
    class BuildScope {
    public:
        BuildScope();
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };
    static bool Building();
};

} // namespace Engine
