/*
 * Replaces the active scene with a newly built one and finds objects by path. LoadScene records a
 * request that ApplyPendingLoad later hands to Load, while LoadSceneNow calls Load directly. Load
 * fills the new scene through the installed builder and puts the old scene back if that fails.
 * Callers learn the outcome from the operation object or the return value, and failedLoad keeps
 * the latest error.
 */
#include "Engine/Scene/SceneManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/Lifecycle.h"
#include "Engine/Scene/Transform.h"

namespace Engine {

SceneManager::SceneManager()
    : active(std::make_unique<Scene>("Untitled", -1)),
      persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() = default;

// A name missing from the build list is still queued, with index -1. If a name is listed twice the
// last index wins, because the scan does not stop at a match.
std::shared_ptr<SceneLoadOperation> SceneManager::LoadScene(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    int index = -1;
    for (std::size_t i = 0; i < buildList.size(); ++i)
        if (buildList[i] == name)
            index = static_cast<int>(i);
    pending = std::make_unique<Pending>(Pending{std::string(name), index, op});
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadScene(int buildIndex) {
    auto op = std::make_shared<SceneLoadOperation>();
    // A bad index fails here without touching pending, so a load queued earlier still goes ahead.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList.size())) {
        op->isDone = true;
        op->failed = true;
        op->error = "no scene with build index " + std::to_string(buildIndex) + " (the build list has " +
                    std::to_string(buildList.size()) + ")";
        Log::Error("Scene load failed: " + op->error);
        failedLoad = op->error;
        return op;
    }
    pending =
        std::make_unique<Pending>(Pending{buildList[static_cast<std::size_t>(buildIndex)], buildIndex, op});
    return op;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    int index = -1;
    for (std::size_t i = 0; i < buildList.size(); ++i)
        if (buildList[i] == name)
            index = static_cast<int>(i);
    std::string error;
    if (!Load(std::string(name), index, error)) {
        Log::Error("Scene load failed: " + error);
        failedLoad = error;
        return false;
    }
    return true;
}

void SceneManager::ApplyPendingLoad() {
    if (!pending)
        return;
    // Taken out of the member first, so a LoadScene called while Load runs is queued for the next
    // call.
    std::unique_ptr<Pending> p = std::move(pending);
    std::string error;
    bool ok = Load(p->name, p->index, error);
    p->op->isDone = true;
    if (!ok) {
        p->op->failed = true;
        p->op->error = error;
        Log::Error("Scene load failed: " + error);
        failedLoad = error;
    }
}

bool SceneManager::Load(const std::string& name, int index, std::string& error) {
    if (!builder) {
        error = "no scene builder installed to read '" + name + "'";
        return false;
    }
    // Build the new scene first, so a scene that cannot be read leaves the current one running.
    auto next = std::make_unique<Scene>(name, index);
    // The new scene is already active while the builder runs, so ActiveScene() gives the one being
    // filled.
    std::unique_ptr<Scene> old = std::move(active);
    active = std::move(next);
    bool built;
    {
        Lifecycle::BuildScope scope;
        built = builder(*active, error);
    }
    if (!built) {
        std::unique_ptr<Scene> failed = std::move(active);
        active = std::move(old);
        for (auto& root : failed->roots)
            Runtime::Current().Graveyard(std::move(root));
        failed->roots.clear();
        return false;
    }
    // The old scene's objects go now; their destroy hooks run before the new scene wakes up.
    for (auto& root : old->roots) {
        Lifecycle::Destroy(root.get());
        Runtime::Current().Graveyard(std::move(root));
    }
    old->roots.clear();
    // Roots() returns its own list, so an object that adds or removes roots as it wakes does not
    // disturb this loop.
    for (GameObject* root : active->Roots())
        if (root->ActiveSelf())
            Lifecycle::Activate(root);
    return true;
}

GameObject* SceneManager::Find(std::string_view path) {
    std::size_t slash = path.find('/');
    // "Canvas/Home/Play" gives the root "Canvas" and the rest "Home/Play". Without a slash the
    // whole path is the root name and rest is empty. When rest is not found under one root, the
    // search goes on to the next root of that name.
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : LoadedScenes())
        for (GameObject* root : s->Roots())
            if (!root->IsDestroyPending() && root->Name() == rootName) {
                Transform* t = rest.empty() ? root->GetTransform() : root->GetTransform()->Find(rest);
                if (t)
                    return t->GetGameObject();
            }
    return nullptr;
}

} // namespace Engine
