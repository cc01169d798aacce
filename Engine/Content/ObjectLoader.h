#pragma once
// Builds scene objects from their JSON description (scenes and templates), and copies live objects.
//
// An object:  {"name": "Play", "active": true, "tag": "...", "layer": 0,
//              "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//              "rect": {"anchorMin": [..], "anchorMax": [..], "pivot": [..], "sizeDelta": [..],
//                       "anchoredPosition": [..]}            (makes it a UI object),
//              "components": [{"type": "Image", "enabled": true, <designer fields>...}],
//              "children": [ ...objects... ],
//              "template": "UI/Button"   (this node is a copy of that template; its own keys then
//                                         override the copy's name, transform, active flag, and
//                                         "overrides": {"Child/Path": {"Type": {fields}}} patch fields)}
// A scene file is {"objects": [ ...roots... ]}; a template file is one object.
// References to objects of the same file are paths from the file's roots ("Canvas/Home/Play").

#include "Engine/Content/RefCodec.h"
#include "Engine/Content/Template.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Reflection/ReadContext.h"
#include "Engine/Scene/GameObject.h"

#include <string>
#include <vector>

namespace Engine {

class Scene;
class Transform;

struct LoadResult {
    bool ok = false;
    std::vector<GameObject*> roots;
    std::string error; // every problem, one a line, each naming the file and field path
};

class ObjectLoader {
public:
    // Builds the objects of `objects` (an array) under parent (or at the scene root); their hooks
    // run once the whole tree exists and every reference is resolved.
    static LoadResult Build(const Json& objects, const std::string& fileName, Transform* parent);
    static bool BuildScene(Scene& scene, std::string& error);

    // A copy of a template under parent (or at the scene root). Null, with the errors logged, when the
    // template has errors.
    static GameObject* Instantiate(const Template& t, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    static GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
    // A deep copy of a live object; references inside the copy point into the copy, references to
    // objects outside stay on them.
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);

    // The description of a live object (what Instantiate copies, and the scene dump's field source).
    static Json Describe(const GameObject& object, const WriteContext& ctx);

    // Installs the scene builder and the build list (Content/Scenes/BuildList.json).
    static void Install();
};

} // namespace Engine
