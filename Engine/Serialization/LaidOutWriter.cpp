/*
 * Appends a value as indented JSON to one growing string, switching on its stream kind and calling
 * itself for list items and record fields. Each nesting adds one to the level, and the closing
 * bracket goes back to the outer one. LaidOutReader matches this text byte for byte, so a change
 * of layout here needs the same change there.
 */
#include "Engine/Serialization/LaidOutWriter.h"

#include "Engine/Json/Json.h"

#include <charconv>

namespace Engine::JsonRecord {

namespace {

template <class N> void AppendInteger(std::string& out, N v) {
    // A 64-bit integer takes at most 20 characters, sign included, so to_chars has room and its
    // error code needs no check.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

} // namespace

void WriteLaidOut(const StreamType& type, const void* value, std::string& out, int level,
                  const WriteContext& ctx) {
    switch (type.kind) {
    case StreamType::Kind::Bool:
        out.append(type.getBool(value) ? "true" : "false");
        return;
    case StreamType::Kind::Signed:
        AppendInteger(out, type.getSigned(value));
        return;
    case StreamType::Kind::Unsigned:
        AppendInteger(out, type.getUnsigned(value));
        return;
    case StreamType::Kind::String:
        Json::AppendQuoted(out, type.getString(value));
        return;
    case StreamType::Kind::List: {
        out.push_back('[');
        // Written before the size is known to be zero or not: an empty list is "[", this break,
        // the outer break and "]", which the reader expects.
        Json::AppendLineBreak(out, level + 1);
        const std::size_t n = type.size(value);
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) {
                out.push_back(',');
                Json::AppendLineBreak(out, level + 1);
            }
            WriteLaidOut(*type.item, type.at(value, i), out, level + 1, ctx);
        }
        Json::AppendLineBreak(out, level);
        out.push_back(']');
        return;
    }
    case StreamType::Kind::Record: {
        out.push_back('{');
        Json::AppendLineBreak(out, level + 1);
        bool first = true;
        for (const FieldInfo& f : type.fields().Fields()) {
            if (!first) {
                out.push_back(',');
                Json::AppendLineBreak(out, level + 1);
            }
            first = false;
            // The key text goes out as stored, with nothing added between it and the value, so it
            // must already hold the quotes and the colon.
            out.append(f.laidOutKey);
            if (f.stream)
                // Read only: the address function is shared with the reader, hence not const.
                WriteLaidOut(*f.stream, f.address(const_cast<void*>(value)), out, level + 1, ctx);
            else
                f.write(value, ctx).DumpLaidOutTo(out, level + 1);
        }
        Json::AppendLineBreak(out, level);
        out.push_back('}');
        return;
    }
    }
}

} // namespace Engine::JsonRecord
