#include "Engine/Serialization/QuickRead.h"

#include "Engine/Json/SaxEventTypes.h"
#include "Engine/Reflection/FieldTable.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Engine::JsonRecord {

namespace {

// nlohmann-json's reader events, each filling the value it belongs to; any event that the general
// reader might read differently returns false, which stops the reader.
class Filler : SaxEventTypes {
public:
    Filler(const StreamType& type, void* record) : rootType(&type), rootValue(record) {}

    bool null() {
        // The general reader keeps a string, list or record field given null; for the rest, and for
        // the whole text, null is an error.
        const bool whole = frames.empty();
        Target t;
        if (!Next(t) || whole)
            return false;
        return t.type->kind == StreamType::Kind::String || t.type->kind == StreamType::Kind::List ||
               t.type->kind == StreamType::Kind::Record;
    }
    bool boolean(bool v) {
        Target t;
        if (!Next(t) || t.type->kind != StreamType::Kind::Bool)
            return false;
        t.type->setBool(t.value, v);
        return true;
    }
    bool number_integer(number_integer_t v) {
        Target t;
        if (!Next(t))
            return false;
        if (t.type->kind == StreamType::Kind::Signed && v >= t.type->min && v <= t.type->max) {
            t.type->setSigned(t.value, v);
            return true;
        }
        if (t.type->kind == StreamType::Kind::Unsigned && v >= 0 &&
            static_cast<std::uint64_t>(v) <= t.type->unsignedMax) {
            t.type->setUnsigned(t.value, static_cast<std::uint64_t>(v));
            return true;
        }
        return false;
    }
    bool number_unsigned(number_unsigned_t v) {
        Target t;
        if (!Next(t))
            return false;
        if (t.type->kind == StreamType::Kind::Unsigned && v <= t.type->unsignedMax) {
            t.type->setUnsigned(t.value, v);
            return true;
        }
        if (t.type->kind == StreamType::Kind::Signed && v <= static_cast<std::uint64_t>(t.type->max)) {
            t.type->setSigned(t.value, static_cast<std::int64_t>(v));
            return true;
        }
        return false;
    }
    bool number_float(number_float_t, const string_t&) { return false; }
    bool string(string_t& v) {
        Target t;
        if (!Next(t) || t.type->kind != StreamType::Kind::String)
            return false;
        t.type->setString(t.value, std::move(v));
        return true;
    }
    bool binary(binary_t&) { return false; }

    bool start_object(std::size_t) {
        Target t;
        if (!Next(t) || t.type->kind != StreamType::Kind::Record)
            return false;
        const FieldTable& fields = t.type->fields();
        if (fields.Size() > 64)
            return false; // more fields than the given-once mask holds
        frames.push_back({t.type, t.value, &fields, nullptr, 0});
        return true;
    }
    bool key(string_t& k) {
        Frame& f = frames.back();
        const FieldInfo* field = f.fields->Find(k);
        if (!field || !field->stream)
            return false;
        const auto bit = std::uint64_t{1} << (field - f.fields->Fields().data());
        if (f.given & bit)
            return false; // a repeated key: the general reader keeps only the last one's value
        f.given |= bit;
        f.pending = field;
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) {
        Target t;
        if (!Next(t) || t.type->kind != StreamType::Kind::List)
            return false;
        t.type->clear(t.value);
        frames.push_back({t.type, t.value, nullptr, nullptr, 0});
        return true;
    }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) { return false; }

    bool Finished() const { return rootDone && frames.empty(); }

private:
    struct Frame {
        const StreamType* type;
        void* value;
        const FieldTable* fields; // records
        const FieldInfo* pending; // records: the field whose key was read last
        std::uint64_t given;      // records: the fields met so far
    };
    struct Target {
        const StreamType* type = nullptr;
        void* value = nullptr;
    };

    // The value the next event fills: the whole record, the field named by the last key, or a new
    // item of the innermost list.
    bool Next(Target& t) {
        if (frames.empty()) {
            if (rootDone)
                return false;
            rootDone = true;
            t = {rootType, rootValue};
            return true;
        }
        Frame& f = frames.back();
        if (f.fields) {
            if (!f.pending)
                return false;
            t = {f.pending->stream, f.pending->address(f.value)};
            f.pending = nullptr;
            return true;
        }
        t = {f.type->item, f.type->append(f.value)};
        return true;
    }
    bool Close() {
        frames.pop_back();
        return true;
    }

    const StreamType* rootType;
    void* rootValue;
    bool rootDone = false;
    std::vector<Frame> frames;
};

} // namespace

bool QuickRead(std::string_view text, const StreamType& type, void* record) {
    if (type.kind != StreamType::Kind::Record)
        return false;
    Filler filler(type, record);
    const char* first = text.data();
    return nlohmann::json::sax_parse(first, first + text.size(), &filler,
                                     nlohmann::json::input_format_t::json, true) &&
           filler.Finished();
}

} // namespace Engine::JsonRecord
