/*
 * Turns JSON object descriptions into live game objects, and live objects back into descriptions.
 * Build works in two passes: Builder first creates the whole tree and queues each component's
 * fields, then reads those fields, so a reference can name an object described later. Scenes,
 * templates and copies of live objects share that path; a copy is Describe's output fed back to
 * Build, and a template used inside a description calls Build again. Faults are collected in the
 * LoaderContext, and a single one discards the objects of that Build. Install hands BuildScene to
 * the scene manager and needs an existing Runtime.
 */
#include "Engine/Content/ObjectLoader.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/TypeRegistry.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/Lifecycle.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Storage/Paths.h"

#include <map>
#include <set>
#include <typeindex>

namespace Engine {
namespace {

// Depth-first search through the loaded scenes with an explicit stack, so the cost grows with the
// number of objects. Null when no runtime exists or no object has the id.
GameObject* FindByInstanceId(std::int64_t id) {
    if (!Runtime::Exists())
        return nullptr;
    std::vector<GameObject*> stack;
    for (Scene* s : Runtime::Current().Scenes().LoadedScenes())
        for (GameObject* r : s->Roots())
            stack.push_back(r);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->InstanceId() == id)
            return o;
        for (int i = 0; i < o->GetTransform()->ChildCount(); ++i)
            stack.push_back(o->GetTransform()->GetChild(i)->GetGameObject());
    }
    return nullptr;
}

class LoaderContext : public ReadContext {
public:
    using ReadContext::ReadContext;
    // Filled with emplace, so when two objects share a path the first keeps it. std::less<> lets a
    // string_view be looked up without building a string.
    std::map<std::string, GameObject*, std::less<>> byPath;

    // A path such as "Panel/Title" is looked up among this Build's objects. "@42" instead names
    // the live object with instance id 42, the form CopyWriteContext writes for objects outside
    // the copied tree. The result is a GameObject as void*, or null when nothing matches; no error
    // is recorded here.
    void* ResolveObject(std::string_view path, std::string_view) override {
        if (!path.empty() && path.front() == '@') {
            std::int64_t id = std::strtoll(std::string(path.substr(1)).c_str(), nullptr, 10);
            return FindByInstanceId(id);
        }
        auto it = byPath.find(path);
        return it == byPath.end() ? nullptr : it->second;
    }
    std::shared_ptr<void> ResolveAsset(std::string_view kind, std::string_view name) override {
        if (kind == "Sprite")
            return Assets::LoadSprite(name);
        if (kind == "Sound")
            return Assets::LoadAudioClip(name);
        if (kind == "Template")
            return Assets::LoadTemplate(name);
        Error("unknown asset kind '" + std::string(kind) + "'");
        return nullptr;
    }
};

// One component whose fields wait for the second pass. Neither pointer owns: the JSON must outlive
// ReadFields, and the component belongs to its object. The path is kept so errors found later
// still name the right place.
struct PendingFields {
    Component* component;
    const Json* json;
    std::vector<std::variant<std::string, std::size_t>> path;
};

class Builder {
public:
    explicit Builder(LoaderContext& ctx) : ctx(ctx) {}

    // Creates one object with everything beneath it, or returns null after recording an error.
    // Component fields are only queued here; ReadFields must follow once all nodes exist. prefix
    // is the parent's path within this Build, empty for a root.
    GameObject* Node(const Json& node, Transform* parent, const std::string& prefix) {
        if (!node.IsObject()) {
            ctx.Error("expected an object description");
            return nullptr;
        }
        GameObject* object = nullptr;
        if (const Json* t = node.Find("template")) {
            PathScope scope(ctx, "template");
            object = FromTemplate(*t, parent);
            if (!object)
                return nullptr;
        } else {
            std::string name =
                node.Find("name") && node["name"].IsString() ? node["name"].AsString() : "GameObject";
            object = GameObject::Create(name, parent, node.Find("rect") != nullptr);
        }
        // Renames a template copy, and must come before the path is made: a template whose root is
        // "Button", used with the name "Ok" under "Panel", registers as "Panel/Ok".
        if (const Json* n = node.Find("name"); n && n->IsString())
            object->SetName(n->AsString());
        std::string path = prefix.empty() ? object->Name() : prefix + "/" + object->Name();
        ctx.byPath.emplace(path, object);
        // Template objects were registered in the nested Build's own context, so their paths are
        // added here. This runs before the listed children are built, so a template child "Icon"
        // keeps "Panel/Icon" even if a listed child has the same name.
        if (node.Find("template"))
            RegisterPaths(object, path);
        ApplyTransform(node, object);
        if (const Json* tag = node.Find("tag"); tag && tag->IsString())
            object->SetTag(tag->AsString());
        if (const Json* layer = node.Find("layer"); layer && layer->IsInt())
            object->SetLayer(static_cast<int>(layer->AsInt()));
        if (const Json* comps = node.Find("components")) {
            PathScope scope(ctx, "components");
            if (!comps->IsArray())
                ctx.Error("expected a list of components");
            else
                for (std::size_t i = 0; i < comps->Size(); ++i) {
                    PathScope item(ctx, i);
                    AddComponent(comps->ItemList()[i], object);
                }
        }
        if (const Json* kids = node.Find("children")) {
            PathScope scope(ctx, "children");
            if (!kids->IsArray())
                ctx.Error("expected a list of child objects");
            else
                for (std::size_t i = 0; i < kids->Size(); ++i) {
                    PathScope item(ctx, i);
                    Node(kids->ItemList()[i], object->GetTransform(), path);
                }
        }
        // Overrides come after components and children, so their fields are queued and read later,
        // and they can also reach children added by this node.
        if (const Json* overrides = node.Find("overrides"))
            ApplyOverrides(*overrides, object);
        if (const Json* active = node.Find("active")) {
            if (!active->IsBool()) {
                PathScope scope(ctx, "active");
                ctx.Error("expected true or false");
            } else
                object->SetActive(active->AsBool());
        }
        return object;
    }

    void ReadFields() {
        for (PendingFields& p : pending) {
            const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(typeid(*p.component)));
            if (!info)
                continue;
            std::size_t depth = 0;
            // The scopes of the first pass are gone, so the stored steps are pushed again and
            // popped after the read, leaving the context's path as it was for the next entry.
            for (auto& step : p.path) {
                if (std::holds_alternative<std::string>(step))
                    ctx.PushField(std::get<std::string>(step));
                else
                    ctx.PushIndex(std::get<std::size_t>(step));
                ++depth;
            }
            info->fields->Read(p.component, *p.json, ctx);
            for (std::size_t i = 0; i < depth; ++i)
                ctx.PopPath();
        }
    }

private:
    // Builds a copy of the named template under parent through a nested Build, which reads the
    // template's fields completely before returning. The outer node's overrides therefore land on
    // top of finished template values.
    GameObject* FromTemplate(const Json& name, Transform* parent) {
        if (!name.IsString()) {
            ctx.Error("expected a template name");
            return nullptr;
        }
        std::shared_ptr<Template> t;
        {
            Assets::QuietScope quiet; // reported here, with this file's field
            t = Assets::LoadTemplate(name.AsString());
        }
        if (!t) {
            if (Assets::FindFile(name.AsString(), {".json"}).empty())
                ctx.Error("template '" + name.AsString() + "' not found (looked for " +
                          Paths::Join(Paths::ContentPath(), name.AsString()) + ".json)");
            else
                ctx.Error("template '" + name.AsString() + "' cannot be loaded: " + Assets::LastError());
            return nullptr;
        }
        if (++nesting > 16) {
            ctx.Error("templates nest more than 16 deep (a template that contains itself?)");
            return nullptr;
        }
        // The template is read with its own paths; the objects join this file's paths afterwards.
        LoadResult r = ObjectLoader::Build(Json::MakeArray({t->root}), t->file, parent);
        --nesting;
        if (!r.ok) {
            // Each fault stays one line: where the template is used, then the template's own file and field.
            std::size_t start = 0;
            // Splits the nested error text at line breaks: two lines give two errors here, and
            // empty lines are dropped.
            while (start <= r.error.size()) {
                std::size_t end = r.error.find('\n', start);
                std::string line =
                    r.error.substr(start, end == std::string::npos ? std::string::npos : end - start);
                if (!line.empty())
                    ctx.Error("template '" + name.AsString() + "': " + line);
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            return nullptr;
        }
        return r.roots.empty() ? nullptr : r.roots.front();
    }

    void RegisterPaths(GameObject* object, const std::string& path) {
        Transform* t = object->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i) {
            GameObject* child = t->GetChild(i)->GetGameObject();
            std::string childPath = path + "/" + child->Name();
            ctx.byPath.emplace(childPath, child);
            RegisterPaths(child, childPath);
        }
    }

    // Applies only the keys that are present and readable, so a template copy given just a
    // "position" keeps its template's rotation and scale.
    void ApplyTransform(const Json& node, GameObject* object) {
        Transform* t = object->GetTransform();
        auto readVec3 = [&](const char* key, auto apply) {
            if (const Json* v = node.Find(key)) {
                PathScope scope(ctx, key);
                Vector3 value;
                if (ReadField(*v, value, ctx))
                    apply(value);
            }
        };
        if (const Json* rect = node.Find("rect")) {
            PathScope scope(ctx, "rect");
            RectTransform* rt = object->GetRectTransform();
            if (!rt) {
                ctx.Error("a template copy that is not a UI object cannot take a rectangle");
                return;
            }
            if (!rect->IsObject()) {
                ctx.Error("expected an object");
                return;
            }
            auto readVec2 = [&](const char* key, auto apply) {
                if (const Json* v = rect->Find(key)) {
                    PathScope s(ctx, key);
                    Vector2 value;
                    if (ReadField(*v, value, ctx))
                        apply(value);
                }
            };
            readVec2("anchorMin", [&](Vector2 v) { rt->SetAnchorMin(v); });
            readVec2("anchorMax", [&](Vector2 v) { rt->SetAnchorMax(v); });
            readVec2("pivot", [&](Vector2 v) { rt->SetPivot(v); });
            readVec2("sizeDelta", [&](Vector2 v) { rt->SetSizeDelta(v); });
            readVec2("anchoredPosition", [&](Vector2 v) { rt->SetAnchoredPosition(v); });
        }
        readVec3("position", [&](Vector3 v) { t->SetLocalPosition(v); });
        readVec3("rotation", [&](Vector3 v) { t->SetLocalEulerAngles(v); });
        readVec3("scale", [&](Vector3 v) { t->SetLocalScale(v); });
    }

    // Adds the component in the first pass and queues its description for the second; only
    // "enabled" is applied at once.
    void AddComponent(const Json& desc, GameObject* object) {
        const Json* type = desc.Find("type");
        if (!desc.IsObject() || !type || !type->IsString()) {
            ctx.Error("a component needs a \"type\" naming a registered component");
            return;
        }
        std::unique_ptr<Component> c = ComponentRegistry::Create(type->AsString());
        if (!c) {
            PathScope scope(ctx, "type");
            ctx.Error("unknown component type '" + type->AsString() + "'");
            return;
        }
        Component* raw = object->AddComponent(std::move(c));
        if (const Json* enabled = desc.Find("enabled"); enabled && enabled->IsBool())
            raw->SetEnabled(enabled->AsBool());
        // desc is referenced, not copied, so the caller of Build must keep the JSON alive and
        // unchanged until Build returns. The path is taken now, while the scopes for this
        // component are still open.
        pending.push_back({raw, &desc, CurrentPath()});
    }

    // Queues field changes for components that already exist in the object's tree; nothing is
    // created. {"Icon": {"Image": {...}}} changes the Image on the child Icon, while an empty key
    // or "." means the object itself. A wrong entry is reported and the others still go through.
    void ApplyOverrides(const Json& overrides, GameObject* object) {
        PathScope scope(ctx, "overrides");
        if (!overrides.IsObject()) {
            ctx.Error("expected {\"Child/Path\": {\"ComponentType\": {fields}}}");
            return;
        }
        for (const auto& [childPath, byType] : overrides.MemberList()) {
            PathScope at(ctx, childPath);
            Transform* target = childPath.empty() || childPath == "."
                                    ? object->GetTransform()
                                    : object->GetTransform()->Find(childPath);
            if (!target) {
                ctx.Error("no object '" + childPath + "' in the copy");
                continue;
            }
            if (!byType.IsObject()) {
                ctx.Error("expected {\"ComponentType\": {fields}}");
                continue;
            }
            for (const auto& [typeName, fields] : byType.MemberList()) {
                PathScope typeScope(ctx, typeName);
                Component* found = nullptr;
                for (auto& c : target->GetGameObject()->Components())
                    if (c->TypeName() == typeName) {
                        found = c.get();
                        break;
                    }
                if (!found) {
                    ctx.Error("the object has no component '" + typeName + "'");
                    continue;
                }
                pending.push_back({found, &fields, CurrentPath()});
            }
        }
    }

    // For example, "objects[0].components[2]" becomes "objects", 0, "components", 2, which
    // ReadFields pushes as fields and indices.
    std::vector<std::variant<std::string, std::size_t>> CurrentPath() {
        // ReadContext keeps its path private; rebuild the steps from its text form.
        std::vector<std::variant<std::string, std::size_t>> steps;
        std::string p = ctx.Path();
        std::size_t i = 0;
        while (i < p.size()) {
            if (p[i] == '.') {
                ++i;
                continue;
            }
            if (p[i] == '[') {
                std::size_t end = p.find(']', i);
                steps.emplace_back(static_cast<std::size_t>(std::stoull(p.substr(i + 1, end - i - 1))));
                i = end + 1;
                continue;
            }
            std::size_t end = p.find_first_of(".[", i);
            steps.emplace_back(p.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? p.size() : end;
        }
        return steps;
    }

    LoaderContext& ctx;
    std::vector<PendingFields> pending;
    static inline int nesting = 0;
};

// Liveness is tested before the pointer is used, since activating one root may run code that
// destroys another. Roots that are inactive, themselves or through a parent, are left alone.
void ActivateRoots(const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots)
        if (IsLive(r) && r->ActiveInHierarchy())
            Lifecycle::Activate(r);
}

void DiscardRoots(const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots)
        if (IsLive(r))
            GameObject::DestroyImmediate(r);
}

// Writes references for a copy: an object inside the copied tree becomes its path there, so the
// copy points at its own parts; an object outside becomes "@" and its instance id, so the copy
// keeps pointing at the same live object. Null becomes an empty string.
class CopyWriteContext : public WriteContext {
public:
    std::map<const void*, std::string> paths;
    std::string ObjectPath(const void* object) const override {
        auto it = paths.find(object);
        if (it != paths.end())
            return it->second;
        auto* go = static_cast<const GameObject*>(object);
        return go ? std::string("@").append(std::to_string(go->InstanceId())) : std::string();
    }
};

// The paths must take the form Node registers while building, the root's name first: a root Panel
// with child Icon gives "Panel" and "Panel/Icon". Otherwise references would not be found in the
// copy.
void CollectPaths(const GameObject& o, const std::string& path, CopyWriteContext& ctx) {
    ctx.paths[&o] = path;
    Transform* t = o.GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) {
        const GameObject* child = t->GetChild(i)->GetGameObject();
        CollectPaths(*child, path + "/" + child->Name(), ctx);
    }
}

} // namespace

// Builds everything or nothing: with any error, the created roots are destroyed and the result
// holds just the error text. A bad entry does not stop the loop, so one call can report several
// faults.
LoadResult ObjectLoader::Build(const Json& objects, const std::string& fileName, Transform* parent) {
    LoadResult result;
    LoaderContext ctx(fileName);
    // Read before the BuildScope below opens, since that scope marks a build as running. A nested
    // call for a template sees the outer scope here and leaves activation to the outermost Build,
    // when all fields are set.
    bool outermost = !Lifecycle::Building();
    {
        Lifecycle::BuildScope scope;
        Builder builder(ctx);
        if (!objects.IsArray()) {
            ctx.Error("expected a list of objects");
        } else {
            for (std::size_t i = 0; i < objects.Size(); ++i) {
                PathScope item(ctx, "objects");
                PathScope index(ctx, i);
                if (GameObject* o = builder.Node(objects.ItemList()[i], parent, ""))
                    result.roots.push_back(o);
            }
            // Runs after the loop, so a field of the first object can refer to the last one.
            builder.ReadFields();
        }
    }
    result.ok = !ctx.HasErrors();
    result.error = ctx.ErrorText();
    if (!result.ok) {
        DiscardRoots(result.roots);
        result.roots.clear();
        return result;
    }
    if (outermost)
        ActivateRoots(result.roots);
    return result;
}

bool ObjectLoader::BuildScene(Scene& scene, std::string& error) {
    std::string name = "Scenes/" + scene.Name();
    std::optional<Json> json;
    {
        Assets::QuietScope quiet; // the scene manager reports the failure, once
        json = Assets::LoadJson(name);
    }
    if (!json) {
        error = "the scene '" + scene.Name() + "' cannot be read: " + Assets::LastError();
        return false;
    }
    const Json* objects = json->Find("objects");
    if (!objects) {
        error = Paths::Join(Paths::ContentPath(), name) + ".json: objects: a scene needs \"objects\": [...]";
        return false;
    }
    LoadResult r = Build(*objects, Paths::Join(Paths::ContentPath(), name) + ".json", nullptr);
    if (!r.ok)
        error = r.error;
    return r.ok;
}

// A build failure is logged and gives null, so callers must test the result. The one-element array
// is a temporary that lives until Build returns, long enough for the queued fields that point into
// it.
GameObject* ObjectLoader::Instantiate(const Template& t, Transform* parent, bool worldPositionStays) {
    LoadResult r = Build(Json::MakeArray({t.root}), t.file, parent);
    if (!r.ok) {
        Log::Error("Cannot instantiate '" + t.name + "': " + r.error);
        return nullptr;
    }
    GameObject* o = r.roots.empty() ? nullptr : r.roots.front();
    (void)worldPositionStays; // a template's values are local to the parent it is placed under
    return o;
}

// The shared pointer keeps the template alive during the build even if the cache lets go of it.
GameObject* ObjectLoader::Instantiate(std::string_view templateName, Transform* parent) {
    auto t = Assets::LoadTemplate(templateName);
    return t ? Instantiate(*t, parent) : nullptr;
}

// Writes an object and its descendants in the form Node reads, so Build can recreate them. Objects
// that came from a template are written out in full, with no "template" or "overrides" keys. ctx
// decides how object references are written.
Json ObjectLoader::Describe(const GameObject& object, const WriteContext& ctx) {
    Json node = Json::MakeObject();
    node.Set("name", object.Name());
    node.Set("active", object.ActiveSelf());
    node.Set("tag", object.Tag());
    node.Set("layer", object.Layer());
    Transform* t = object.GetTransform();
    if (RectTransform* rt = object.GetRectTransform()) {
        Json rect = Json::MakeObject();
        rect.Set("anchorMin", WriteField(rt->AnchorMin(), ctx));
        rect.Set("anchorMax", WriteField(rt->AnchorMax(), ctx));
        rect.Set("pivot", WriteField(rt->Pivot(), ctx));
        rect.Set("sizeDelta", WriteField(rt->SizeDelta(), ctx));
        rect.Set("anchoredPosition", WriteField(rt->AnchoredPosition(), ctx));
        node.Set("rect", std::move(rect));
        // x and y are already held by anchoredPosition, so only the depth is carried here.
        node.Set("position", WriteField(Vector3{0, 0, rt->AnchoredPosition3D().z}, ctx));
    } else {
        node.Set("position", WriteField(t->LocalPosition(), ctx));
    }
    node.Set("rotation", WriteField(t->LocalEulerAngles(), ctx));
    node.Set("scale", WriteField(t->LocalScale(), ctx));
    Json comps = Json::MakeArray();
    for (auto& c : object.Components()) {
        if (c.get() == t)
            continue;
        const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(typeid(*c)));
        if (!info)
            continue; // components made in code only are not part of a copy
        Json desc = Json::MakeObject();
        desc.Set("type", info->name);
        desc.Set("enabled", c->Enabled());
        Json fields = info->fields->Write(c.get(), ctx);
        if (fields.IsObject())
            for (auto& [k, v] : fields.MemberList())
                desc.Set(k, v);
        comps.Push(std::move(desc));
    }
    node.Set("components", std::move(comps));
    Json kids = Json::MakeArray();
    for (int i = 0; i < t->ChildCount(); ++i)
        kids.Push(Describe(*t->GetChild(i)->GetGameObject(), ctx));
    node.Set("children", std::move(kids));
    return node;
}

// Copies by describing the original and building that description, so only registered components
// and what their field tables write carry over; other runtime state does not.
GameObject* ObjectLoader::Instantiate(const GameObject& original, Transform* parent,
                                      bool worldPositionStays) {
    CopyWriteContext ctx;
    CollectPaths(original, original.Name(), ctx);
    Json desc = Describe(original, ctx);
    LoadResult r = Build(Json::MakeArray({desc}), "copy of " + original.Path(), parent);
    if (!r.ok) {
        Log::Error("Cannot copy '" + original.Path() + "': " + r.error);
        return nullptr;
    }
    // A successful build of this one description yields exactly one root, so front has something
    // to return.
    GameObject* copy = r.roots.front();
    // The description holds local values, which mean another place under a different parent.
    // Position and rotation are set back to the original's world values; scale stays local.
    if (worldPositionStays) {
        copy->GetTransform()->SetPosition(original.GetTransform()->Position());
        copy->GetTransform()->SetRotation(original.GetTransform()->Rotation());
    }
    return copy;
}

void ObjectLoader::Install() {
    SceneManager& scenes = Runtime::Current().Scenes();
    scenes.SetBuilder(&ObjectLoader::BuildScene);
    // The build list is optional, so a missing file is not logged and the manager's current list
    // stays. Entries that are not strings are skipped, and a list without "scenes" sets an empty
    // one.
    if (auto list = Assets::LoadJson("Scenes/BuildList", false)) {
        std::vector<std::string> names;
        if (const Json* s = list->Find("scenes"); s && s->IsArray())
            for (const Json& n : s->ItemList())
                if (n.IsString())
                    names.push_back(n.AsString());
        scenes.SetBuildList(std::move(names));
    }
}

} // namespace Engine
