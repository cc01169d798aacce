#pragma once
// A loaded scene: a named set of root objects. The persistent scene holds the roots marked to
// survive scene loads.

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name(std::move(name)), buildIndex(buildIndex) {}
    ~Scene();

    const std::string& Name() const { return name; }
    int BuildIndex() const { return buildIndex; }
    std::vector<GameObject*> Roots() const;
    std::size_t RootCount() const { return roots.size(); }

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class Lifecycle;
    friend class Runtime;

    std::string name;
    int buildIndex;
    std::vector<std::unique_ptr<GameObject>> roots;
};

} // namespace Engine
