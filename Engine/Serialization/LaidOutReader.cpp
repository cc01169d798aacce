#include "Engine/Serialization/LaidOutReader.h"

#include "Engine/Json/Utf8.h"
#include "Engine/Reflection/FieldTable.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace Engine::JsonRecord {

namespace {

// Walks the text as WriteLaidOut wrote it; every step either matches the writer's next bytes and
// moves on, or refuses the whole text.
class LaidOutText {
public:
    explicit LaidOutText(std::string_view text) : s(text) {}

    bool AtEnd() const { return i == s.size(); }

    bool Value(const StreamType& type, void* value, int level) {
        switch (type.kind) {
        case StreamType::Kind::Bool:
            if (Take("true"))
                type.setBool(value, true);
            else if (Take("false"))
                type.setBool(value, false);
            else
                return false;
            return true;
        case StreamType::Kind::Signed: {
            std::int64_t v = 0;
            if (!Integer(v) || v < type.min || v > type.max)
                return false;
            type.setSigned(value, v);
            return true;
        }
        case StreamType::Kind::Unsigned: {
            std::uint64_t v = 0;
            if (!Integer(v) || v > type.unsignedMax)
                return false;
            type.setUnsigned(value, v);
            return true;
        }
        case StreamType::Kind::String: {
            std::string text;
            if (!String(text))
                return false;
            type.setString(value, std::move(text));
            return true;
        }
        case StreamType::Kind::List:
            return List(type, value, level);
        case StreamType::Kind::Record:
            return Record(type, value, level);
        }
        return false;
    }

private:
    bool Take(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool Take(std::string_view t) {
        if (s.size() - i < t.size() || std::memcmp(s.data() + i, t.data(), t.size()) != 0)
            return false;
        i += t.size();
        return true;
    }

    // A line break and the indentation of `level`, as Json::AppendLineBreak writes them.
    bool Break(int level) {
        static constexpr std::string_view spaces =
            "                                                                ";
        if (!Take('\n'))
            return false;
        for (std::size_t width = static_cast<std::size_t>(level) * 4; width > 0;) {
            const std::size_t step = std::min(width, spaces.size());
            if (!Take(spaces.substr(0, step)))
                return false;
            width -= step;
        }
        return true;
    }

    // The shortest decimal form only (what std::to_chars writes): no sign but a minus before a
    // number other than zero, no leading zero, no fraction or exponent.
    template <class N> bool Integer(N& v) {
        const char* first = s.data() + i;
        const char* end = s.data() + s.size();
        const char* digits = first;
        if constexpr (std::is_signed_v<N>) {
            if (digits < end && *digits == '-')
                ++digits;
        }
        if (digits == end || *digits < '0' || *digits > '9')
            return false;
        if (*digits == '0' && (digits != first || (digits + 1 < end && digits[1] >= '0' && digits[1] <= '9')))
            return false;
        const std::from_chars_result r = std::from_chars(first, end, v);
        if (r.ec != std::errc{})
            return false;
        i = static_cast<std::size_t>(r.ptr - s.data());
        return true;
    }

    // A string as Json::AppendQuoted writes it, but for its \u00XX escapes of rare control
    // characters, which are left to the general reader.
    bool String(std::string& out) {
        if (!Take('"'))
            return false;
        for (;;) {
            const std::size_t run = PlainRunLength(s, i);
            out.append(s.data() + i, run);
            i += run;
            if (i == s.size())
                return false;
            const auto c = static_cast<unsigned char>(s[i]);
            if (c == '"') {
                ++i;
                return true;
            }
            if (c >= 0x80) {
                const std::size_t length = Utf8SequenceLength(s, i);
                if (length == 0)
                    return false;
                out.append(s.data() + i, length);
                i += length;
                continue;
            }
            if (c != '\\' || i + 1 == s.size())
                return false;
            const char unescaped = ShortEscapedByte(s[i + 1]);
            if (!unescaped)
                return false;
            out.push_back(unescaped);
            i += 2;
        }
    }

    // "[", a break, the items separated by "," and a break, a break one level out, "]"; an empty
    // list is the two breaks alone.
    bool List(const StreamType& type, void* value, int level) {
        if (!Take('[') || !Break(level + 1))
            return false;
        type.clear(value);
        if (i < s.size() && s[i] != '\n') {
            for (;;) {
                if (!Value(*type.item, type.append(value), level + 1))
                    return false;
                if (!Take(','))
                    break;
                if (!Break(level + 1))
                    return false;
            }
        }
        return Break(level) && Take(']');
    }

    // "{", a break, each field's "name": value separated by "," and a break, a break, "}".
    bool Record(const StreamType& type, void* value, int level) {
        if (!Take('{') || !Break(level + 1))
            return false;
        bool first = true;
        for (const FieldInfo& f : type.fields().Fields()) {
            if (!first && !(Take(',') && Break(level + 1)))
                return false;
            first = false;
            if (!f.stream || !Take(f.laidOutKey))
                return false;
            if (!Value(*f.stream, f.address(value), level + 1))
                return false;
        }
        return Break(level) && Take('}');
    }

    std::string_view s;
    std::size_t i = 0;
};

} // namespace

bool ReadLaidOut(std::string_view text, const StreamType& type, void* record) {
    if (type.kind != StreamType::Kind::Record)
        return false;
    LaidOutText reader(text);
    return reader.Value(type, record, 0) && reader.AtEnd();
}

} // namespace Engine::JsonRecord
