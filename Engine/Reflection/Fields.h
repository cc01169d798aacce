#pragma once
// Declaring designer fields once. A type lists its fields in a static Describe():
//
//     struct SessionData {
//         int id = 0;
//         std::string name;
//         static void Describe(Engine::Fields<SessionData>& f) {
//             f.Field("id", &SessionData::id);
//             f.Field("name", &SessionData::name);
//         }
//     };
//
// and FieldsOf<SessionData>() returns the table built from it (once). Each field type needs a
// FieldCodec<T>; the engine's own are in Codecs.h, and other layers add theirs by specialising the
// template in their own headers:
//
//     template <class T> struct Engine::FieldCodec<Ref<T>> {
//         static constexpr Engine::FieldKind kind = Engine::FieldKind::Custom; // optional
//         static bool Read(const Engine::Json& in, Ref<T>& out, Engine::ReadContext& ctx);
//         static Engine::Json Write(const Ref<T>& value, const Engine::WriteContext& ctx);
//     };
//
// Read reports through ctx (returning false) and leaves `out` unchanged when the value does not fit.

#include "Engine/Reflection/FieldTable.h"

#include <concepts>
#include <string_view>
#include <type_traits>

namespace Engine {

template <class T> struct FieldCodec; // specialised per field type

template <class T>
concept HasFieldCodec = requires(const Json& in, T& out, const T& v, ReadContext& rc,
                                 const WriteContext& wc) {
    { FieldCodec<T>::Read(in, out, rc) } -> std::same_as<bool>;
    { FieldCodec<T>::Write(v, wc) } -> std::same_as<Json>;
};

template <class T> bool ReadField(const Json& in, T& out, ReadContext& ctx) {
    return FieldCodec<T>::Read(in, out, ctx);
}

template <class T> Json WriteField(const T& value, const WriteContext& ctx) {
    return FieldCodec<T>::Write(value, ctx);
}

template <class T> constexpr FieldKind KindOf() {
    if constexpr (requires { FieldCodec<T>::kind; })
        return FieldCodec<T>::kind;
    else
        return FieldKind::Custom;
}

template <class T> class Fields;

// The stream type of a field type, or null when it has none (Codecs.h specialises it).
template <class T> struct StreamTypeFor {
    static const StreamType* Get() { return nullptr; }
};

// Calls T::Describe. Specialise it to describe a type that cannot be edited.
template <class T> struct Describer {
    static void Describe(Fields<T>& f) requires requires { T::Describe(f); }
    { T::Describe(f); }
};

template <class T>
concept Described = requires(Fields<T>& f) {
    Describer<T>::Describe(f);
};

template <class T> const FieldTable& FieldsOf();

template <class T> class Fields {
public:
    explicit Fields(FieldTable& table) : table(table) {}

    // A data member of T (or of one of its bases).
    template <class C, class M>
    requires std::is_base_of_v<C, T> Fields& Field(std::string_view name, M C::*member) {
        static_assert(HasFieldCodec<M>, "no Engine::FieldCodec for this field's type");
        FieldInfo info;
        info.name = std::string(name);
        info.kind = KindOf<M>();
        info.read = [member](void* object, const Json& value, ReadContext& ctx) {
            return ReadField(value, static_cast<T*>(object)->*member, ctx);
        };
        info.write = [member](const void* object, const WriteContext& ctx) {
            return WriteField(static_cast<const T*>(object)->*member, ctx);
        };
        info.stream = StreamTypeFor<M>::Get();
        if (info.stream)
            info.address = [member](void* object) -> void* { return &(static_cast<T*>(object)->*member); };
        table.Add(std::move(info));
        return *this;
    }

    // Adds the described fields of base class B here, so a derived type lists them first.
    template <class B>
    requires(std::is_base_of_v<B, T>&& Described<B>) Fields& Base() {
        for (const FieldInfo& f : FieldsOf<B>().Fields()) {
            FieldInfo info;
            info.name = f.name;
            info.kind = f.kind;
            info.read = [read = f.read](void* object, const Json& value, ReadContext& ctx) {
                return read(static_cast<B*>(static_cast<T*>(object)), value, ctx);
            };
            info.write = [write = f.write](const void* object, const WriteContext& ctx) {
                return write(static_cast<const B*>(static_cast<const T*>(object)), ctx);
            };
            info.stream = f.stream;
            if (f.stream)
                info.address = [address = f.address](void* object) {
                    return address(static_cast<B*>(static_cast<T*>(object)));
                };
            table.Add(std::move(info));
        }
        return *this;
    }

private:
    FieldTable& table;
};

template <class T> const FieldTable& FieldsOf() {
    if constexpr (Described<T>) {
        static const FieldTable table = [] {
            FieldTable t;
            Fields<T> f(t);
            Describer<T>::Describe(f);
            return t;
        }();
        return table;
    } else {
        return EmptyFieldTable();
    }
}

} // namespace Engine
