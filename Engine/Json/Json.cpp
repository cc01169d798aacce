/*
 * Reads, edits and writes the JSON value held in one variant. Const reads leave the value alone
 * and meet a wrong type with a fallback, false, nullptr or a shared empty value, while mutable
 * list access, and through it key insertion and Push, turns the value into the container it needs.
 * The writers append to a string the caller passes down and recurse once per nesting level. The
 * pretty and laid-out forms handle arrays and objects themselves and leave scalars to DumpTo, so
 * the three layouts differ just in whitespace.
 */
#include "Engine/Json/Json.h"

#include "Engine/Json/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

// This and the three functions below return function statics, so the references that failed reads
// hand out stay valid after the call.
const Json& NullValue() {
    static const Json null;
    return null;
}

const Json::Items& EmptyItems() {
    static const Json::Items items;
    return items;
}

const Json::Members& EmptyMembers() {
    static const Json::Members members;
    return members;
}

const std::string& EmptyString() {
    static const std::string s;
    return s;
}

void Indent(std::string& out, int level) {
    out.append(static_cast<std::size_t>(level) * 4, ' ');
}

} // namespace

std::string_view Json::TypeName(Type type) {
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return "a boolean";
    case Type::Integer:
        return "an integer";
    case Type::Number:
        return "a number";
    case Type::String:
        return "a string";
    case Type::Array:
        return "an array";
    case Type::Object:
        return "an object";
    }
    return "a value";
}

Json::Type Json::GetType() const {
    // The case numbers follow the order of the variant's alternatives, as those in DumpTo do:
    // reordering the variant means changing both switches. Signed and unsigned storage both report
    // Integer.
    switch (value.index()) {
    case 0:
        return Type::Null;
    case 1:
        return Type::Bool;
    case 2:
    case 3:
        return Type::Integer;
    case 4:
        return Type::Number;
    case 5:
        return Type::String;
    case 6:
        return Type::Array;
    default:
        return Type::Object;
    }
}

bool Json::AsBool(bool fallback) const {
    const bool* b = std::get_if<bool>(&value);
    return b ? *b : fallback;
}

// An integer above INT64_MAX is stored unsigned and gives the fallback here, although IsInt() is
// true for it. A stored 3.0 gives 3, and 3.5 gives the fallback.
std::int64_t Json::AsInt(std::int64_t fallback) const {
    std::int64_t v;
    return GetInt64(v) ? v : fallback;
}

// Integers beyond 2^53 in magnitude may be rounded, as a double cannot hold all of them.
double Json::AsFloat(double fallback) const {
    if (auto* i = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*i);
    if (auto* u = std::get_if<std::uint64_t>(&value))
        return static_cast<double>(*u);
    if (auto* d = std::get_if<double>(&value))
        return *d;
    return fallback;
}

const std::string& Json::AsString() const {
    const std::string* s = std::get_if<std::string>(&value);
    return s ? *s : EmptyString();
}

// On failure `out` keeps its old value. Unsigned storage is not tried, because the constructor
// uses it just for integers above INT64_MAX.
bool Json::GetInt64(std::int64_t& out) const {
    if (auto* i = std::get_if<std::int64_t>(&value)) {
        out = *i;
        return true;
    }
    if (auto* d = std::get_if<double>(&value)) {
        // 2^63 is exactly representable; anything below it in magnitude and integral fits.
        if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= -9223372036854775808.0 &&
            *d < 9223372036854775808.0) {
            // The range test has to come before this cast: converting a double outside the
            // target's range is undefined behaviour. The lower bound is inclusive and the upper
            // one exclusive, since -2^63 fits and 2^63 does not.
            out = static_cast<std::int64_t>(*d);
            return true;
        }
    }
    return false;
}

bool Json::GetUInt64(std::uint64_t& out) const {
    if (auto* i = std::get_if<std::int64_t>(&value)) {
        if (*i < 0)
            return false;
        out = static_cast<std::uint64_t>(*i);
        return true;
    }
    if (auto* u = std::get_if<std::uint64_t>(&value)) {
        out = *u;
        return true;
    }
    if (auto* d = std::get_if<double>(&value)) {
        // The upper limit is 2^64, itself excluded. A stored -0.0 passes the `>= 0` test and gives
        // 0.
        if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= 0 && *d < 18446744073709551616.0) {
            out = static_cast<std::uint64_t>(*d);
            return true;
        }
    }
    return false;
}

std::size_t Json::Size() const {
    if (auto* a = std::get_if<Items>(&value))
        return a->size();
    if (auto* o = std::get_if<Members>(&value))
        return o->size();
    if (auto* s = std::get_if<std::string>(&value))
        return s->size();
    return 0;
}

const Json::Items& Json::ItemList() const {
    const Items* a = std::get_if<Items>(&value);
    return a ? *a : EmptyItems();
}

const Json::Members& Json::MemberList() const {
    const Members* o = std::get_if<Members>(&value);
    return o ? *o : EmptyMembers();
}

// When the value is not an array, its old content is destroyed here, and references into it die
// with it.
Json::Items& Json::ItemList() {
    if (!IsArray())
        value = Items{};
    return std::get<Items>(value);
}

Json::Members& Json::MemberList() {
    if (!IsObject())
        value = Members{};
    return std::get<Members>(value);
}

// A linear scan in member order, so if a Members list was built with a repeated key, the first one
// is found.
const Json* Json::Find(std::string_view key) const {
    if (auto* o = std::get_if<Members>(&value))
        for (const Member& m : *o)
            if (m.first == key)
                return &m.second;
    return nullptr;
}

Json* Json::Find(std::string_view key) {
    // The member found belongs to this object, which is not const here, so casting the const away
    // is valid.
    return const_cast<Json*>(static_cast<const Json*>(this)->Find(key));
}

const Json& Json::operator[](std::string_view key) const {
    const Json* v = Find(key);
    return v ? *v : NullValue();
}

const Json& Json::operator[](std::size_t index) const {
    // For a non-array this is the shared empty list, so the bounds test below fails for every
    // index and null comes back.
    const Items& a = ItemList();
    return index < a.size() ? a[index] : NullValue();
}

Json& Json::operator[](std::string_view key) {
    if (Json* v = Find(key))
        return *v;
    Members& o = MemberList();
    // Appending may move the members to new storage, so references returned earlier by this
    // operator or by Set() must not be kept across an insertion.
    o.emplace_back(std::string(key), Json());
    return o.back().second;
}

// `v` is taken by value, so it holds its own content before the lookup can grow the member list,
// even when the argument came from this same object.
Json& Json::Set(std::string_view key, Json v) {
    Json& slot = (*this)[key];
    slot = std::move(v);
    return slot;
}

// The returned reference lasts until the next change that moves the items, such as another Push().
Json& Json::Push(Json v) {
    Items& a = ItemList();
    a.push_back(std::move(v));
    return a.back();
}

// Each pass lets CopyPlain advance `i` and `to` over plain bytes, then handles the byte or UTF-8
// sequence that stopped it. For long input the reservation adds a quarter for escapes and two
// bytes for the quotes: 1000 bytes reserve 1252 more.
void Json::AppendQuoted(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    // A long string (a record's text inside a save) grows the output once, not by doubling.
    if (s.size() > 256)
        out.reserve(out.size() + s.size() + s.size() / 4 + 2);
    out.push_back('"');
    // The text is escaped a block at a time into a buffer on the stack, which has room for the
    // block's worst case (every byte a six-byte escape) and a word more for CopyPlain, and the
    // output grows once a block. A save's record text has an escape every few bytes.
    constexpr std::size_t Block = 1024;
    char buffer[Block * 6 + 16];
    std::size_t i = 0;
    while (i < s.size()) {
        // Counted from `i` rather than from the previous block's end, because a multi-byte
        // sequence may have carried `i` past that end.
        const std::size_t end = std::min(s.size(), i + Block);
        char* to = buffer;
        while (i < end) {
            CopyPlain(s, i, end, to);
            if (i >= end)
                break;
            const auto c = static_cast<unsigned char>(s[i]);
            if (c >= 0x80) {
                // A whole sequence, even one that runs past the block's end (the buffer has room).
                if (const std::size_t n = Utf8SequenceLength(s, i); n > 0) {
                    std::memcpy(to, s.data() + i, n);
                    to += n, i += n;
                } else {
                    std::memcpy(to, "\xEF\xBF\xBD", 3); // U+FFFD for a byte that is not valid UTF-8
                    to += 3, ++i;
                }
                continue;
            }
            const char letter = ShortEscapeLetter(c);
            *to++ = '\\';
            if (letter) {
                *to++ = letter;
            } else {
                std::memcpy(to, "u00", 3);
                to[3] = hex[c >> 4];
                to[4] = hex[c & 0xF];
                to += 5;
            }
            ++i;
        }
        out.append(buffer, static_cast<std::size_t>(to - buffer));
    }
    out.push_back('"');
}

void Json::AppendNumber(std::string& out, double v, bool singlePrecision) {
    // JSON has no text for NaN or infinity; null is the nearest faithful answer.
    if (!std::isfinite(v)) {
        out.append("null");
        return;
    }
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room and its error code is not checked.
    char buf[64];
    // Narrowing back to float first keeps the text short: 0.1f prints as 0.1, while its double
    // value would print as 0.10000000149011612.
    std::to_chars_result r = singlePrecision ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                                             : std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void Json::DumpTo(std::string& out) const {
    switch (value.index()) {
    case 0:
        out.append("null");
        break;
    case 1:
        out.append(std::get<bool>(value) ? "true" : "false");
        break;
    case 2:
    case 3: {
        // The longest integers, -9223372036854775808 and 18446744073709551615, take 20 characters
        // each.
        char buf[24];
        auto r = value.index() == 2 ? std::to_chars(buf, buf + sizeof buf, std::get<std::int64_t>(value))
                                    : std::to_chars(buf, buf + sizeof buf, std::get<std::uint64_t>(value));
        out.append(buf, r.ptr);
        break;
    }
    case 4:
        AppendNumber(out, std::get<double>(value), single);
        break;
    case 5:
        AppendQuoted(out, std::get<std::string>(value));
        break;
    case 6: {
        out.push_back('[');
        bool first = true;
        for (const Json& item : std::get<Items>(value)) {
            if (!first)
                out.push_back(',');
            first = false;
            item.DumpTo(out);
        }
        out.push_back(']');
        break;
    }
    default: {
        out.push_back('{');
        bool first = true;
        for (const Member& m : std::get<Members>(value)) {
            if (!first)
                out.push_back(',');
            first = false;
            AppendQuoted(out, m.first);
            out.push_back(':');
            m.second.DumpTo(out);
        }
        out.push_back('}');
    }
    }
}

std::string Json::Dump() const {
    std::string out;
    DumpTo(out);
    return out;
}

// `level` is the depth of the line this value starts on. The opening bracket is not indented here,
// because the caller has already written the indentation or the key before it. In {"a":[1]} the
// array is at level 1: its item gets eight spaces and its closing bracket four.
void Json::DumpPrettyTo(std::string& out, int level) const {
    if (const Items* a = std::get_if<Items>(&value)) {
        if (a->empty()) {
            out.append("[]");
            return;
        }
        out.append("[\n");
        for (std::size_t i = 0; i < a->size(); ++i) {
            Indent(out, level + 1);
            (*a)[i].DumpPrettyTo(out, level + 1);
            // The comma goes after every item but the last, since JSON allows no trailing comma.
            out.append(i + 1 < a->size() ? ",\n" : "\n");
        }
        Indent(out, level);
        out.push_back(']');
        return;
    }
    if (const Members* o = std::get_if<Members>(&value)) {
        if (o->empty()) {
            out.append("{}");
            return;
        }
        out.append("{\n");
        for (std::size_t i = 0; i < o->size(); ++i) {
            Indent(out, level + 1);
            AppendQuoted(out, (*o)[i].first);
            out.append(": ");
            (*o)[i].second.DumpPrettyTo(out, level + 1);
            out.append(i + 1 < o->size() ? ",\n" : "\n");
        }
        Indent(out, level);
        out.push_back('}');
        return;
    }
    DumpTo(out);
}

void Json::DumpLaidOutTo(std::string& out) const {
    DumpLaidOutTo(out, 0);
}

void Json::AppendLineBreak(std::string& out, int level) {
    // The break and its indentation in one append: a laid-out record is mostly these.
    static const std::string breaks = "\n" + std::string(4 * 16, ' ');
    const std::size_t width = static_cast<std::size_t>(level) * 4;
    // `breaks` is a newline and 64 spaces, 65 characters, so levels up to 16 take this path. Level
    // 2 has a width of 8 and copies the newline plus eight spaces; level 17 needs 68 spaces and
    // goes to the slower branch.
    if (width < breaks.size()) {
        out.append(breaks, 0, width + 1);
    } else {
        out.push_back('\n');
        Indent(out, level);
    }
}

// Unlike DumpPrettyTo, this has no branch for empty containers: the loop is skipped and the breaks
// before and after it meet, which leaves the indented blank line.
void Json::DumpLaidOutTo(std::string& out, int level) const {
    auto newLine = [&out](int indent) { AppendLineBreak(out, indent); };
    if (const Items* a = std::get_if<Items>(&value)) {
        out.push_back('[');
        newLine(level + 1);
        for (std::size_t i = 0; i < a->size(); ++i) {
            // The separator is written before each item but the first, so the break after the
            // opening bracket serves the first item and the one after the loop belongs to the
            // closing bracket.
            if (i > 0) {
                out.push_back(',');
                newLine(level + 1);
            }
            (*a)[i].DumpLaidOutTo(out, level + 1);
        }
        newLine(level);
        out.push_back(']');
        return;
    }
    if (const Members* o = std::get_if<Members>(&value)) {
        out.push_back('{');
        newLine(level + 1);
        for (std::size_t i = 0; i < o->size(); ++i) {
            if (i > 0) {
                out.push_back(',');
                newLine(level + 1);
            }
            AppendQuoted(out, (*o)[i].first);
            out.append(": ");
            (*o)[i].second.DumpLaidOutTo(out, level + 1);
        }
        newLine(level);
        out.push_back('}');
        return;
    }
    // Scalars have no layout of their own and read the same as in the compact form.
    DumpTo(out);
}

// The text ends at the last bracket or scalar, without a final newline.
std::string Json::DumpPretty() const {
    std::string out;
    DumpPrettyTo(out, 0);
    return out;
}

} // namespace Engine
