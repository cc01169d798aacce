#pragma once
// Scene loading by name or build index, and searches across the loaded scenes. A load takes effect at
// the end of the frame: the current scene's objects are destroyed (persistent ones stay) and the new
// scene's objects are built from content.

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct SceneLoadOperation {
    bool isDone = false;
    bool failed = false;
    std::string error;
};

class SceneManager {
public:
    // Builds a scene's objects from content; returns false with an error when the scene cannot be
    // read. Installed by the content loader.
    using Builder = std::function<bool(Scene& scene, std::string& error)>;

    SceneManager();
    ~SceneManager();

    void SetBuilder(Builder b) { builder = std::move(b); }
    void SetBuildList(std::vector<std::string> names) { buildList = std::move(names); }
    const std::vector<std::string>& BuildList() const { return buildList; }

    std::shared_ptr<SceneLoadOperation> LoadScene(std::string_view name);
    std::shared_ptr<SceneLoadOperation> LoadScene(int buildIndex);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name) { return LoadScene(name); }
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex) { return LoadScene(buildIndex); }
    // Loads at once (start-up and tests); returns false with the error logged.
    bool LoadSceneNow(std::string_view name);
    bool HasPendingLoad() const { return static_cast<bool>(pending); }
    // The error of the last scene load that failed, empty while none has: the program ends on it
    // because the scene it was asked to show does not exist.
    const std::string& FailedLoad() const { return failedLoad; }

    Scene& ActiveScene() { return *active; }
    Scene& PersistentScene() { return *persistent; }
    std::vector<Scene*> LoadedScenes() { return {active.get(), persistent.get()}; }

    template <class T> T* FindFirstObjectOfType(bool includeInactive = false) {
        for (Scene* s : LoadedScenes())
            for (GameObject* root : s->Roots())
                if (!root->IsDestroyPending())
                    if (T* t = root->GetComponentInChildren<T>(includeInactive))
                        return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (Scene* s : LoadedScenes())
            for (GameObject* root : s->Roots())
                if (!root->IsDestroyPending()) {
                    auto found = root->GetComponentsInChildren<T>(includeInactive);
                    out.insert(out.end(), found.begin(), found.end());
                }
        return out;
    }
    // Finds an object by its path from a root ("Canvas/Home/Play") in the loaded scenes.
    GameObject* Find(std::string_view path);

    // Applies a pending load (called by the frame loop at the end of the frame).
    void ApplyPendingLoad();

private:
    struct Pending {
        std::string name;
        int index;
        std::shared_ptr<SceneLoadOperation> op;
    };
    bool Load(const std::string& name, int index, std::string& error);

    Builder builder;
    std::vector<std::string> buildList;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Pending> pending;
    std::string failedLoad;
};

} // namespace Engine
