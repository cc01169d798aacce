/*
 * Builds one JSON document from the running scenes and can write it to a file. Each scene's
 * hierarchy is walked depth first into a flat list, so parent and child are related only through
 * their paths. Inactive objects are listed too, with their own state and the state they inherit.
 */
#include "Engine/Automation/SceneDump.h"

#include "Engine/Json/Json.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Storage/Files.h"

namespace Engine {
namespace {

void DumpObject(const GameObject& o, Json& list) {
    Json node = Json::MakeObject();
    node.Set("path", o.Path());
    node.Set("active", o.ActiveSelf());
    node.Set("activeInHierarchy", o.ActiveInHierarchy());
    Vector3 p = o.GetTransform()->Position();
    node.Set("position", Json::MakeArray({Json(p.x), Json(p.y), Json(p.z)}));
    Json comps = Json::MakeArray();
    for (auto& c : o.Components())
        comps.Push(Json(std::string(c->TypeName())));
    node.Set("components", std::move(comps));
    // The object is added before its children are visited. A root A with children B and C, where B
    // holds D, is listed as A, B, D, C.
    list.Push(std::move(node));
    Transform* t = o.GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i)
        DumpObject(*t->GetChild(i)->GetGameObject(), list);
}

} // namespace

std::string SceneDump::ToJson() {
    Json scenes = Json::MakeArray();
    for (Scene* s : Runtime::Current().Scenes().LoadedScenes()) {
        Json scene = Json::MakeObject();
        scene.Set("name", s->Name());
        scene.Set("buildIndex", s->BuildIndex());
        Json objects = Json::MakeArray();
        // Skipping a root that is waiting for destruction also leaves out everything under it.
        for (GameObject* root : s->Roots())
            if (!root->IsDestroyPending())
                DumpObject(*root, objects);
        scene.Set("objects", std::move(objects));
        scenes.Push(std::move(scene));
    }
    Json doc = Json::MakeObject();
    doc.Set("frame", static_cast<std::int64_t>(Runtime::Current().FrameIndex()));
    doc.Set("scenes", std::move(scenes));
    return doc.DumpPretty() + "\n";
}

bool SceneDump::Write(const std::string& path, std::string& error) {
    // `error` is written only on failure and keeps its previous content otherwise.
    FileResult r = Files::WriteAtomically(path, ToJson());
    if (!r.ok)
        error = r.error;
    return r.ok;
}

} // namespace Engine
