#pragma once
// Records to and from the compact JSON the save file and server replies use: one object without
// whitespace, the declared fields as keys in declaration order, booleans as true/false, integers
// in decimal, floats in the shortest text that reads back exactly, strings escaped as JSON (UTF-8
// kept as is), lists as arrays ([] when empty), nested records as objects and enums as numbers.
//
// Reading accepts that form with any whitespace: a missing key keeps the record's value, an unknown
// key is ignored, and a value of the wrong type is an error naming its path
// ("pictures[1].picturePiece[0].idColor: expected an integer, got a string"). Every bad field is
// reported, and the record is changed only when there was none.

#include "Engine/Json/Json.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Serialization/LaidOutReader.h"
#include "Engine/Serialization/LaidOutWriter.h"
#include "Engine/Serialization/QuickRead.h"

#include <string>
#include <string_view>

namespace Engine::JsonRecord {

struct Result {
    bool ok = false;
    std::string error; // one line per problem; empty when ok
    explicit operator bool() const { return ok; }
};

template <class T> Json ToJsonValue(const T& record) {
    WriteContext ctx; // enums as numbers
    return WriteField(record, ctx);
}

template <class T> std::string ToJson(const T& record) {
    return ToJsonValue(record).Dump();
}

// Appends the record's laid-out text (Json::DumpLaidOutTo's layout), written straight from the
// record when it is one the stream types cover.
template <class T> void AppendLaidOut(const T& record, std::string& out) {
    if (const StreamType* type = StreamTypeFor<T>::Get(); type && type->kind == StreamType::Kind::Record) {
        WriteContext ctx; // enums as numbers
        WriteLaidOut(*type, &record, out, 0, ctx);
        return;
    }
    ToJsonValue(record).DumpLaidOutTo(out);
}

// Reads `text` into `record` when it is exactly what AppendLaidOut writes for a record of its type
// (see ReadLaidOut); false for any other text, with `record` then possibly partly filled.
template <class T> bool ReadAsLaidOut(std::string_view text, T& record) {
    const StreamType* type = StreamTypeFor<T>::Get();
    return type && type->kind == StreamType::Kind::Record && ReadLaidOut(text, *type, &record);
}

// `source` names the text in messages (a file name or URL); may be empty.
Result Finish(const ReadContext& ctx);
Result ParseFailed(const JsonParseResult& parsed, std::string_view source);

template <class T> Result FromJsonValue(const Json& json, T& record, std::string_view source = {}) {
    ReadContext ctx{std::string(source)};
    if (Described<T> && !json.IsObject()) {
        ctx.Error("expected an object, got " + std::string(json.TypeName()));
        return Finish(ctx);
    }
    T copy = record;
    if (ReadField(json, copy, ctx) && !ctx.HasErrors())
        record = std::move(copy);
    return Finish(ctx);
}

template <class T> Result FromJson(std::string_view text, T& record, std::string_view source = {}) {
    // Most texts are plain readings of their record (saves, replies, content): filled straight from
    // the text. The rest, and every error, go through the JSON value.
    if constexpr (std::is_copy_constructible_v<T> && std::is_move_assignable_v<T>) {
        if (const StreamType* type = StreamTypeFor<T>::Get();
            type && type->kind == StreamType::Kind::Record) {
            T copy = record;
            if (QuickRead(text, *type, &copy)) {
                record = std::move(copy);
                return {true, {}};
            }
        }
    }
    JsonParseResult parsed = Json::Parse(text);
    if (!parsed.ok)
        return ParseFailed(parsed, source);
    return FromJsonValue(parsed.value, record, source);
}

} // namespace Engine::JsonRecord
