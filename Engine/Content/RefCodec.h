/*
 * Turns a Ref field into a path string and back: reading resolves the path through the
 * ReadContext, then takes the object itself or its component of type T, and writing asks the
 * WriteContext for the path of the object.
 */
#pragma once
// Designer fields that refer to an object of the same file (or one of its components) by path.

#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/GameObject.h"

#include <type_traits>

namespace Engine {

template <class T> struct FieldCodec<Ref<T>> {
    static bool Read(const Json& in, Ref<T>& out, ReadContext& ctx) {
        // Null and an empty string both clear the reference and count as success, so a field can
        // be unset on purpose.
        if (in.IsNull() || (in.IsString() && in.AsString().empty())) {
            out.Reset();
            return true;
        }
        if (!in.IsString())
            return ctx.Error("expected the path of an object in the same file");
        void* found = ctx.ResolveObject(in.AsString(), "");
        if (!found)
            return ctx.Error("no object at '" + in.AsString() + "' in this file");
        auto* object = static_cast<GameObject*>(found);
        if constexpr (std::is_same_v<T, GameObject>) {
            out = Ref<T>(object);
        } else {
            T* c = object->GetComponent<T>();
            if (!c)
                return ctx.Error("the object '" + in.AsString() + "' has no component of the expected type");
            out = Ref<T>(c);
        }
        return true;
    }
    static Json Write(const Ref<T>& v, const WriteContext& ctx) {
        T* p = v.Get();
        if (!p)
            return Json();
        // A component is written as the path of its object alone; Read finds it again by its type.
        if constexpr (std::is_same_v<T, GameObject>)
            return Json(ctx.ObjectPath(p));
        else
            return Json(ctx.ObjectPath(p->GetGameObject()));
    }
};

} // namespace Engine
