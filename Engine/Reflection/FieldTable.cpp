/*
 * Holds the type-erased field list of a described type and moves whole objects between memory and
 * JSON with it. Add fills the table while Fields describes a type; after that Read and Write walk
 * the fields in declaration order, calling the stored functions on a void pointer that must point
 * to the type the table was built for. Failures gather in the ReadContext instead of ending the
 * walk.
 */
#include "Engine/Reflection/FieldTable.h"

#include "Engine/Core/Log.h"

namespace Engine {

std::string_view FieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
        return "bool";
    case FieldKind::Integer:
        return "integer";
    case FieldKind::Float:
        return "float";
    case FieldKind::String:
        return "string";
    case FieldKind::Enum:
        return "enum";
    case FieldKind::Vector2:
        return "Vector2";
    case FieldKind::Vector3:
        return "Vector3";
    case FieldKind::Quaternion:
        return "Quaternion";
    case FieldKind::Color:
        return "Color";
    case FieldKind::Rect:
        return "Rect";
    case FieldKind::List:
        return "list";
    case FieldKind::Optional:
        return "optional";
    case FieldKind::Record:
        return "record";
    case FieldKind::Any:
        return "any";
    case FieldKind::Custom:
        return "custom";
    }
    // Reached for a number cast to FieldKind that matches no enumerator.
    return "custom";
}

void FieldTable::Add(FieldInfo field) {
    if (Find(field.name)) {
        Log::Error("Field \"" + field.name + "\" is declared twice; the first declaration is kept");
        return;
    }
    // AppendQuoted adds to the string, so anything the caller left in it has to go first. A field
    // named id ends up with "id": and a trailing space.
    field.laidOutKey.clear();
    Json::AppendQuoted(field.laidOutKey, field.name);
    field.laidOutKey.append(": ");
    fields.push_back(std::move(field));
}

const FieldInfo* FieldTable::Find(std::string_view name) const {
    for (const FieldInfo& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

bool FieldTable::Read(void* object, const Json& json, ReadContext& ctx) const {
    if (!json.IsObject())
        return ctx.Error("expected an object, got " + std::string(json.TypeName()));
    // The context may already hold errors from elsewhere, so success means the count did not grow:
    // 2 before and 2 after returns true.
    std::size_t before = ctx.ErrorCount();
    for (const FieldInfo& f : fields) {
        const Json* value = json.Find(f.name);
        if (!value)
            continue;
        // Adds the field's name to the error path until the end of this iteration.
        PathScope scope(ctx, f.name);
        f.read(object, *value, ctx);
    }
    if (ctx.unknownKeys == UnknownKeys::Report)
        for (const Json::Member& m : json.MemberList())
            if (!Find(m.first)) {
                PathScope scope(ctx, m.first);
                ctx.Error("no such field");
            }
    return ctx.ErrorCount() == before;
}

Json FieldTable::Write(const void* object, const WriteContext& ctx) const {
    Json::Members members;
    members.reserve(fields.size());
    for (const FieldInfo& f : fields)
        members.emplace_back(f.name, f.write(object, ctx));
    return Json(std::move(members));
}

const FieldTable& EmptyFieldTable() {
    // One shared instance, so references to it stay valid.
    static const FieldTable table;
    return table;
}

} // namespace Engine
