/*
 * Converts between Json and typed C++ values, one FieldCodec specialisation per field type, chosen
 * at compile time by ReadField and WriteField. Composite codecs call ReadField and WriteField
 * again for their items, so a list of optional records resolves itself type by type, while
 * described records hand over to the FieldTable from FieldsOf. The list, fixed array and optional
 * codecs build the new value in a temporary and move it into the field after the whole value has
 * been read without error. ReadContext travels down through the calls, collecting errors and the
 * path to the value being read. The StreamTypeFor specialisations at the end are a second route to
 * the same fields: accessors on a void pointer, which Fields stores in each FieldInfo beside the
 * codec functions.
 */
#pragma once
// The engine's field codecs: bool, integers, floats, strings, enums, the math types, lists, fixed
// arrays, optionals, raw Json values and nested described records.
//
// Shapes read and written:
//   integers      decimal; an integral float such as 3.0 is accepted, a fraction or a value out of
//                 the field's range is an error
//   float/double  any number; null reads as NaN (NaN and infinity are written as null)
//   enums         a declared name or a number; written as a number, or as the name when the write
//                 context asks for names
//   Vector2/3     [x, y] / [x, y, z] or {"x": .., "y": .., "z": ..}; a Vector3 also takes [x, y]
//   Quaternion    Euler degrees [x, y, z] (or {"x", "y", "z"})
//   Color         [r, g, b, a], [r, g, b], {"r": .., "g": .., "b": .., "a": ..}, "#RRGGBB" or
//                 "#RRGGBBAA"; written as [r, g, b, a]
//   Rect          [x, y, width, height] or {"x", "y", "width", "height"}; written as an array
//   lists         JSON arrays; a fixed array needs exactly its length
// Missing members of an object form keep their current values. For strings, lists and records a
// null counts as absent and keeps the current value; an optional reads null as empty.

#include "Engine/Core/Math.h"
#include "Engine/Reflection/EnumNames.h"
#include "Engine/Reflection/Fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

namespace CodecDetail {

// Reads a number; null is NaN (the writer's text for a non-finite value).
bool ReadDouble(const Json& in, double& out, ReadContext& ctx);
// Both bounds are values the field can hold: the integer codec passes the numeric limits of its
// own type, so they have to be treated as inclusive.
bool ReadSigned(const Json& in, std::int64_t& out, std::int64_t min, std::int64_t max, ReadContext& ctx);
bool ReadUnsigned(const Json& in, std::uint64_t& out, std::uint64_t max, ReadContext& ctx);
// Up to `count` floats from an array (at least `minCount` items) or from an object keyed by `names`.
bool ReadFloats(const Json& in, float* values, const std::string_view* names, std::size_t count,
                std::size_t minCount, std::string_view what, ReadContext& ctx);
Json WriteFloats(const float* values, std::size_t count);
bool ReadColor(const Json& in, Color& out, ReadContext& ctx);
// Builds the error text for a value that is not an array; the vector codec and ReadFixed share it
// so both report the mistake in the same words.
std::string ExpectedArray(const Json& in);

// Calls readItem(index, item) for every item of the array, each under its index in the path, and
// keeps going after a bad item so all of them are reported.
template <class ReadItem> bool ReadItems(const Json& in, ReadItem&& readItem, ReadContext& ctx) {
    bool ok = true;
    std::size_t i = 0;
    for (const Json& item : in.ItemList()) {
        PathScope scope(ctx, i);
        // readItem stands left of && so that it still runs once ok is false. With the operands
        // swapped, the first bad item would stop the later ones from being read and reported.
        ok = readItem(i, item) && ok;
        ++i;
    }
    return ok;
}

} // namespace CodecDetail

template <> struct FieldCodec<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static bool Read(const Json& in, bool& out, ReadContext& ctx) {
        // No conversion is tried: 0, 1, "true" and null are errors here, and the field keeps its
        // value.
        if (!in.IsBool())
            return ctx.Error("expected true or false, got " + std::string(in.TypeName()));
        out = in.AsBool();
        return true;
    }
    static Json Write(bool v, const WriteContext&) { return Json(v); }
};

// std::integral also covers bool, which is excluded so that it stays with its own codec. Character
// types do match, so a char field is read and written as a number.
template <std::integral T>
requires(!std::same_as<T, bool>) struct FieldCodec<T> {
    static constexpr FieldKind kind = FieldKind::Integer;
    static bool Read(const Json& in, T& out, ReadContext& ctx) {
        if constexpr (std::is_signed_v<T>) {
            std::int64_t v;
            // The limits of T do the range check before the value is narrowed. For a std::int8_t
            // they are -128 and 127, so 200 is refused here and the cast below cannot lose bits.
            if (!CodecDetail::ReadSigned(in, v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                         ctx))
                return false;
            out = static_cast<T>(v);
        } else {
            std::uint64_t v;
            if (!CodecDetail::ReadUnsigned(in, v, std::numeric_limits<T>::max(), ctx))
                return false;
            out = static_cast<T>(v);
        }
        return true;
    }
    // Widens to the 64-bit type of the same signedness, so the largest std::uint64_t is not turned
    // into a negative number on the way out.
    static Json Write(T v, const WriteContext&) {
        if constexpr (std::is_signed_v<T>)
            return Json(static_cast<std::int64_t>(v));
        else
            return Json(static_cast<std::uint64_t>(v));
    }
};

template <std::floating_point T> struct FieldCodec<T> {
    static constexpr FieldKind kind = FieldKind::Float;
    static bool Read(const Json& in, T& out, ReadContext& ctx) {
        double v;
        if (!CodecDetail::ReadDouble(in, v, ctx))
            return false;
        if constexpr (std::same_as<T, float>) {
            // Catches finite doubles that would become infinite as a float: 1e39 is an error,
            // since a float ends near 3.4e38. NaN, which is what null reads as, is not finite and
            // so passes this test and reaches the field.
            if (std::isfinite(v) && std::isinf(static_cast<float>(v)))
                return ctx.Error("number " + Json(v).Dump() + " is out of range for a float");
        }
        out = static_cast<T>(v);
        return true;
    }
    static Json Write(T v, const WriteContext&) {
        // A float is handed over without widening it first; as a double, 0.1f is
        // 0.10000000149011612.
        if constexpr (std::same_as<T, float>)
            return Json(v);
        else
            return Json(static_cast<double>(v));
    }
};

template <> struct FieldCodec<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static bool Read(const Json& in, std::string& out, ReadContext& ctx) {
        // Succeeds without touching out, so a null string item in a vector stays the empty string
        // it was created as.
        if (in.IsNull())
            return true;
        if (!in.IsString())
            return ctx.Error("expected a string, got " + std::string(in.TypeName()));
        out = in.AsString();
        return true;
    }
    static Json Write(const std::string& v, const WriteContext&) { return Json(v); }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static constexpr FieldKind kind = FieldKind::Enum;
    using U = std::underlying_type_t<E>;
    static bool Read(const Json& in, E& out, ReadContext& ctx) {
        if (in.IsString()) {
            // The match is exact, including case, and if a name is declared twice the first entry
            // wins. An enum without declared names finds nothing here, so any string is an error
            // for it.
            if (std::optional<E> v = EnumFromName<E>(in.AsString())) {
                out = *v;
                return true;
            }
            return ctx.Error("unknown value \"" + in.AsString() + "\"" + Choices());
        }
        if (!in.IsNumber())
            return ctx.Error("expected a name or a number, got " + std::string(in.TypeName()) + Choices());
        // The number goes through the codec of the underlying type and gets its range check: 300
        // is refused for an enum based on std::uint8_t. Within that range a number needs no
        // declared name, so code using the enum can meet values outside its enumerators.
        U v{};
        if (!FieldCodec<U>::Read(in, v, ctx))
            return false;
        out = static_cast<E>(v);
        return true;
    }
    static Json Write(E v, const WriteContext& ctx) {
        // A value without a declared name falls through to the number, so asking for names never
        // loses a value.
        if (ctx.enumNames)
            if (std::string_view name = EnumToName(v); !name.empty())
                return Json(name);
        return FieldCodec<U>::Write(static_cast<U>(v), ctx);
    }

private:
    // Lists the declared names for an error message. With Object and Trash declared it gives "
    // (expected one of: Object, Trash)": the empty string picks the opening text for the first
    // name, and later names get a comma. Without names it stays empty and the message simply ends
    // earlier.
    static std::string Choices() {
        std::string s;
        if constexpr (NamedEnum<E>) {
            for (const auto& item : EnumNames<E>::items)
                s.append(s.empty() ? " (expected one of: " : ", ").append(item.name);
            if (!s.empty())
                s.push_back(')');
        }
        return s;
    }
};

template <> struct FieldCodec<Vector2> {
    static constexpr FieldKind kind = FieldKind::Vector2;
    static bool Read(const Json& in, Vector2& out, ReadContext& ctx) {
        static constexpr std::string_view names[] = {"x", "y"};
        // Starts from the current value so that an object may name just some members: {"x": 5}
        // read into (1, 2) gives (5, 2). Working on a local array also keeps out unchanged when
        // the read fails.
        float v[2] = {out.x, out.y};
        if (!CodecDetail::ReadFloats(in, v, names, 2, 2, "a Vector2 [x, y]", ctx))
            return false;
        out = {v[0], v[1]};
        return true;
    }
    static Json Write(const Vector2& v, const WriteContext&) {
        float f[2] = {v.x, v.y};
        return CodecDetail::WriteFloats(f, 2);
    }
};

template <> struct FieldCodec<Vector3> {
    static constexpr FieldKind kind = FieldKind::Vector3;
    static bool Read(const Json& in, Vector3& out, ReadContext& ctx) {
        static constexpr std::string_view names[] = {"x", "y", "z"};
        float v[3] = {out.x, out.y, out.z};
        // The minimum is 2 although there are three slots, which is what lets [x, y] through. The
        // third slot starts out holding the current z.
        if (!CodecDetail::ReadFloats(in, v, names, 3, 2, "a Vector3 [x, y, z]", ctx))
            return false;
        out = {v[0], v[1], v[2]};
        return true;
    }
    static Json Write(const Vector3& v, const WriteContext&) {
        float f[3] = {v.x, v.y, v.z};
        return CodecDetail::WriteFloats(f, 3);
    }
};

template <> struct FieldCodec<Quaternion> {
    static constexpr FieldKind kind = FieldKind::Quaternion;
    static bool Read(const Json& in, Quaternion& out, ReadContext& ctx) {
        static constexpr std::string_view names[] = {"x", "y", "z"};
        float v[3] = {0, 0, 0};
        if (!CodecDetail::ReadFloats(in, v, names, 3, 3, "Euler degrees [x, y, z]", ctx))
            return false;
        // The file holds angles but the field holds a rotation. Several sets of angles can
        // describe one rotation, so the angles Write gets back from EulerAngles may differ from
        // the ones read here.
        out = Quaternion::Euler(v[0], v[1], v[2]);
        return true;
    }
    static Json Write(const Quaternion& q, const WriteContext&) {
        Vector3 e = q.EulerAngles();
        float f[3] = {e.x, e.y, e.z};
        return CodecDetail::WriteFloats(f, 3);
    }
};

template <> struct FieldCodec<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static bool Read(const Json& in, Color& out, ReadContext& ctx) {
        return CodecDetail::ReadColor(in, out, ctx);
    }
    static Json Write(const Color& c, const WriteContext&) {
        float f[4] = {c.r, c.g, c.b, c.a};
        return CodecDetail::WriteFloats(f, 4);
    }
};

template <> struct FieldCodec<Rect> {
    static constexpr FieldKind kind = FieldKind::Rect;
    static bool Read(const Json& in, Rect& out, ReadContext& ctx) {
        static constexpr std::string_view names[] = {"x", "y", "width", "height"};
        float v[4] = {out.x, out.y, out.width, out.height};
        // The array form needs all four numbers, as minCount equals count; giving just some of
        // them takes the object form, whose other slots start from the current rectangle.
        if (!CodecDetail::ReadFloats(in, v, names, 4, 4, "a Rect [x, y, width, height]", ctx))
            return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    static Json Write(const Rect& r, const WriteContext&) {
        float f[4] = {r.x, r.y, r.width, r.height};
        return CodecDetail::WriteFloats(f, 4);
    }
};

template <> struct FieldCodec<Json> {
    static constexpr FieldKind kind = FieldKind::Any;
    static bool Read(const Json& in, Json& out, ReadContext&) {
        // Takes the value as it is, null included, so unlike a string or list field a null here
        // replaces the current content. There is no shape to check and therefore no way to fail.
        out = in;
        return true;
    }
    static Json Write(const Json& v, const WriteContext&) { return v; }
};

template <class T, class A> struct FieldCodec<std::vector<T, A>> {
    static constexpr FieldKind kind = FieldKind::List;
    static bool Read(const Json& in, std::vector<T, A>& out, ReadContext& ctx) {
        if (in.IsNull())
            return true;
        if (!in.IsArray())
            return ctx.Error(CodecDetail::ExpectedArray(in));
        // Items are read into a new list, not over the old one. The JSON array therefore replaces
        // the field as a whole, and a failed read leaves the old list intact.
        std::vector<T, A> items;
        items.reserve(in.Size());
        bool ok = CodecDetail::ReadItems(
            in,
            [&](std::size_t, const Json& j) {
                // Each item starts from its default value, not from the old item at the same
                // index. A record item that leaves out a key gets that member's default, and ["a",
                // null] read as strings gives "a" and "".
                T item{};
                bool itemOk = ReadField(j, item, ctx);
                // Pushed even when the read failed; that does no harm, because one failure makes
                // ok false and the whole temporary list is dropped.
                items.push_back(std::move(item));
                return itemOk;
            },
            ctx);
        if (ok)
            out = std::move(items);
        return ok;
    }
    static Json Write(const std::vector<T, A>& v, const WriteContext& ctx) {
        Json::Items items;
        items.reserve(v.size());
        for (const auto& item : v)
            items.push_back(WriteField<T>(item, ctx));
        return Json(std::move(items));
    }
};

namespace CodecDetail {

// Shared by the std::array and C array codecs, which both pass a pointer to their first element.
// The caller must guarantee N live elements behind out, since the pointer no longer carries the
// length.
template <class T, std::size_t N> bool ReadFixed(const Json& in, T* out, ReadContext& ctx) {
    if (!in.IsArray())
        return ctx.Error(ExpectedArray(in));
    // The length has to match exactly, with no padding or cutting: two items for a field of three
    // give "expected 3 items, got 2" and nothing is read.
    if (in.Size() != N)
        return ctx.Error("expected " + std::to_string(N) + " items, got " + std::to_string(in.Size()));
    std::array<T, N> items;
    // Unlike a vector's items, these begin as copies of the current elements, so a record item
    // that leaves out a key keeps that element's own value. The copy also means one bad item
    // leaves the entire array unchanged.
    std::copy(out, out + N, items.begin());
    bool ok = ReadItems(
        in, [&](std::size_t i, const Json& j) { return ReadField(j, items[i], ctx); }, ctx);
    if (ok)
        std::move(items.begin(), items.end(), out);
    return ok;
}

template <class T, std::size_t N> Json WriteFixed(const T* v, const WriteContext& ctx) {
    Json::Items items;
    items.reserve(N);
    for (std::size_t i = 0; i < N; ++i)
        items.push_back(WriteField<T>(v[i], ctx));
    return Json(std::move(items));
}

} // namespace CodecDetail

template <class T, std::size_t N> struct FieldCodec<std::array<T, N>> {
    static constexpr FieldKind kind = FieldKind::List;
    static bool Read(const Json& in, std::array<T, N>& out, ReadContext& ctx) {
        return CodecDetail::ReadFixed<T, N>(in, out.data(), ctx);
    }
    static Json Write(const std::array<T, N>& v, const WriteContext& ctx) {
        return CodecDetail::WriteFixed<T, N>(v.data(), ctx);
    }
};

// Passing the array by reference keeps N part of the type; it decays to the element pointer
// ReadFixed and WriteFixed expect only in the call below.
template <class T, std::size_t N> struct FieldCodec<T[N]> {
    static constexpr FieldKind kind = FieldKind::List;
    static bool Read(const Json& in, T (&out)[N], ReadContext& ctx) {
        return CodecDetail::ReadFixed<T, N>(in, out, ctx);
    }
    static Json Write(const T (&v)[N], const WriteContext& ctx) {
        return CodecDetail::WriteFixed<T, N>(v, ctx);
    }
};

template <class T> struct FieldCodec<std::optional<T>> {
    static constexpr FieldKind kind = FieldKind::Optional;
    static bool Read(const Json& in, std::optional<T>& out, ReadContext& ctx) {
        // Handled before the inner codec sees the value. Otherwise an optional string or record
        // would take null as "keep the current value" and could never be emptied.
        if (in.IsNull()) {
            out.reset();
            return true;
        }
        // Reads on top of the held value, or of a default one when empty, so a partial record
        // changes just the members it names. An empty optional whose value fails to read stays
        // empty.
        T v = out.value_or(T{});
        if (!ReadField(in, v, ctx))
            return false;
        out = std::move(v);
        return true;
    }
    static Json Write(const std::optional<T>& v, const WriteContext& ctx) {
        return v ? WriteField<T>(*v, ctx) : Json();
    }
};

// Nested records: a JSON object of the record's described fields.
template <class T>
requires Described<T>
struct FieldCodec<T> {
    static constexpr FieldKind kind = FieldKind::Record;
    static bool Read(const Json& in, T& out, ReadContext& ctx) {
        if (in.IsNull())
            return true;
        // Chosen at compile time. FieldTable::Read goes on after a bad field, so the copy is what
        // discards the fields that did fit. A type that cannot be copied is filled in place, and
        // its good fields stay set even when another one fails.
        if constexpr (std::is_copy_constructible_v<T> && std::is_move_assignable_v<T>) {
            // Read into a copy so a record with a bad field stays as it was.
            T copy = out;
            if (!FieldsOf<T>().Read(&copy, in, ctx))
                return false;
            out = std::move(copy);
            return true;
        } else {
            return FieldsOf<T>().Read(&out, in, ctx);
        }
    }
    static Json Write(const T& v, const WriteContext& ctx) { return FieldsOf<T>().Write(&v, ctx); }
};

// Stream types of the codecs above that the quick read of a record can fill directly.
template <> struct StreamTypeFor<bool> {
    static const StreamType* Get() {
        // A function-local static is built once, on first use, and lives until the program ends.
        // FieldInfo keeps just the pointer, so the object behind it must not be a temporary.
        static const StreamType type = [] {
            StreamType t;
            t.kind = StreamType::Kind::Bool;
            // The accessors cast without any check, so the pointer must be to a field of exactly
            // this type. Fields keeps the two together by setting address and stream from the same
            // member.
            t.setBool = [](void* field, bool v) { *static_cast<bool*>(field) = v; };
            t.getBool = [](const void* field) { return *static_cast<const bool*>(field); };
            return t;
        }();
        return &type;
    }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct StreamTypeFor<T> {
    static const StreamType* Get() {
        static const StreamType type = [] {
            StreamType t;
            if constexpr (std::is_signed_v<T>) {
                t.kind = StreamType::Kind::Signed;
                // The setter below narrows with a plain cast, so a value has to be tested against
                // min and max before it is called. For a std::int16_t they are -32768 and 32767.
                t.min = std::numeric_limits<T>::min();
                t.max = std::numeric_limits<T>::max();
                t.setSigned = [](void* field, std::int64_t v) {
                    *static_cast<T*>(field) = static_cast<T>(v);
                };
                t.getSigned = [](const void* field) {
                    return static_cast<std::int64_t>(*static_cast<const T*>(field));
                };
            } else {
                t.kind = StreamType::Kind::Unsigned;
                // Unsigned fields get a limit and accessors of their own because the top of
                // std::uint64_t does not fit in the signed 64-bit members.
                t.unsignedMax = std::numeric_limits<T>::max();
                t.setUnsigned = [](void* field, std::uint64_t v) {
                    *static_cast<T*>(field) = static_cast<T>(v);
                };
                t.getUnsigned = [](const void* field) {
                    return static_cast<std::uint64_t>(*static_cast<const T*>(field));
                };
            }
            return t;
        }();
        return &type;
    }
};

template <> struct StreamTypeFor<std::string> {
    static const StreamType* Get() {
        static const StreamType type = [] {
            StreamType t;
            t.kind = StreamType::Kind::String;
            t.setString = [](void* field, std::string&& v) {
                *static_cast<std::string*>(field) = std::move(v);
            };
            // The return type is spelled out because a lambda would otherwise deduce std::string
            // and return a copy. The reference points into the field itself, so it is good for as
            // long as that string is.
            t.getString = [](const void* field) -> const std::string& {
                return *static_cast<const std::string*>(field);
            };
            return t;
        }();
        return &type;
    }
};

// Lists can be streamed when their items can: the item's stream type is looked up first, and a
// null there makes the list null too. A vector of vectors of int works this way, level by level.
template <class T, class A> struct StreamTypeFor<std::vector<T, A>> {
    static const StreamType* Get() {
        // std::vector<bool> has no items to point at: it is read through the JSON value.
        if constexpr (std::same_as<T, bool> || !std::is_default_constructible_v<T>) {
            return nullptr;
        } else {
            static const StreamType* type = []() -> const StreamType* {
                const StreamType* item = StreamTypeFor<T>::Get();
                if (!item)
                    return nullptr;
                // Static so that the returned pointer outlives the initialiser; it is filled
                // during the single run of that initialiser and not changed here afterwards.
                static StreamType t;
                t.kind = StreamType::Kind::List;
                t.item = item;
                t.clear = [](void* list) { static_cast<std::vector<T, A>*>(list)->clear(); };
                // Returns the address of the new item for the caller to fill. The next append may
                // reallocate the vector, so that address must not be used after it.
                t.append = [](void* list) -> void* {
                    return &static_cast<std::vector<T, A>*>(list)->emplace_back();
                };
                t.size = [](const void* list) { return static_cast<const std::vector<T, A>*>(list)->size(); };
                t.at = [](const void* list, std::size_t i) -> const void* {
                    return &(*static_cast<const std::vector<T, A>*>(list))[i];
                };
                return &t;
            }();
            return type;
        }
    }
};

// Being described is not enough: a type whose own codec declares another kind, or none, has a JSON
// shape that its field table does not represent, so it gets no record stream type.
template <class T>
requires(Described<T>&& KindOf<T>() == FieldKind::Record) struct StreamTypeFor<T> {
    static const StreamType* Get() {
        static const StreamType type = [] {
            StreamType t;
            t.kind = StreamType::Kind::Record;
            // Stores the function instead of calling it, which allows a record to hold a list of
            // its own type. Building that record's table asks for the list's stream type and so
            // comes back here; calling FieldsOf now would re-enter the static table still being
            // built.
            t.fields = &FieldsOf<T>;
            return t;
        }();
        return &type;
    }
};

} // namespace Engine
