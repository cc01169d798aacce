#pragma once
// The type-erased view of a type's designer fields: what a generic loader needs to fill an object
// it knows only by registered type name, and what the scene dump needs to write one.

#include "Engine/Json/Json.h"
#include "Engine/Reflection/ReadContext.h"
#include "Engine/Reflection/StreamType.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Coarse shape of a field, for tools and dumps; codecs say which one they are.
enum class FieldKind {
    Bool,
    Integer,
    Float,
    String,
    Enum,
    Vector2,
    Vector3,
    Quaternion,
    Color,
    Rect,
    List,     // std::vector, std::array, fixed arrays
    Optional, // std::optional
    Record,   // nested described struct
    Any,      // a raw Json value
    Custom,   // a codec that declares no kind (references, assets, ...)
};

std::string_view FieldKindName(FieldKind kind);

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Custom;
    // Reads `value` into the field of `object`; reports errors through ctx and leaves the field as it
    // was when the value does not fit.
    std::function<bool(void* object, const Json& value, ReadContext& ctx)> read;
    std::function<Json(const void* object, const WriteContext& ctx)> write;
    // For the quick read: how the field is filled from the reader's events (null when it is not),
    // and where the field lies in `object`.
    const StreamType* stream = nullptr;
    std::function<void*(void* object)> address;
    // The field's key as a laid-out record writes it, quoted and followed by ": " (set by Add).
    std::string laidOutKey;
};

class FieldTable {
public:
    // Fields keep declaration order. A repeated name is a programming error: it is logged and the
    // first declaration kept.
    void Add(FieldInfo field);

    const std::vector<FieldInfo>& Fields() const { return fields; }
    const FieldInfo* Find(std::string_view name) const;
    std::size_t Size() const { return fields.size(); }

    // Fills the described fields of `object` from a JSON object: a missing key keeps the field's
    // current value, a key naming no field is ignored or reported (ctx.unknownKeys), a bad value is
    // reported with its path and leaves its field alone while the other fields are still read.
    // Returns false when this call reported an error.
    bool Read(void* object, const Json& json, ReadContext& ctx) const;
    // Writes every described field, in declaration order, as one JSON object.
    Json Write(const void* object, const WriteContext& ctx) const;

private:
    std::vector<FieldInfo> fields;
};

// The table of a type without designer fields.
const FieldTable& EmptyFieldTable();

} // namespace Engine
