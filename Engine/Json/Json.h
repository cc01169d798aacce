#pragma once
// The engine's JSON value: null, bool, integer, number, string, array and object (members kept in
// the order they were added or read). Cheap to include: no third-party headers. Parse() and Dump()
// are the only text entry points; parsing never throws and bounds its nesting depth so a hostile
// file cannot exhaust the stack.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

class Json;

struct JsonParseResult;

struct JsonParseOptions {
    // Arrays and objects nested deeper than this are an error.
    int maxDepth = 256;
};

class Json {
public:
    enum class Type : std::uint8_t { Null, Bool, Integer, Number, String, Array, Object };

    using Items = std::vector<Json>;
    using Member = std::pair<std::string, Json>;
    using Members = std::vector<Member>;

    static constexpr int DefaultMaxDepth = 256;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool v) : value(v) {}
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) Json(I v) {
        if constexpr (std::is_signed_v<I>)
            value = static_cast<std::int64_t>(v);
        else if (static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(INT64_MAX))
            value = static_cast<std::int64_t>(v);
        else
            value = static_cast<std::uint64_t>(v);
    }
    // A float remembers its precision so Dump() writes the shortest text that reads back as that float.
    Json(float v) : value(static_cast<double>(v)), single(true) {}
    Json(double v) : value(v) {}
    Json(std::string v) : value(std::move(v)) {}
    Json(std::string_view v) : value(std::string(v)) {}
    Json(const char* v) : value(std::string(v)) {}
    Json(Items items) : value(std::move(items)) {}
    Json(Members members) : value(std::move(members)) {}

    static Json MakeArray(Items items = {}) { return Json(std::move(items)); }
    static Json MakeObject(Members members = {}) { return Json(std::move(members)); }

    // Text form of a value's type for messages: "a number", "an object", ...
    static std::string_view TypeName(Type type);
    std::string_view TypeName() const { return TypeName(GetType()); }

    Type GetType() const;
    bool IsNull() const { return std::holds_alternative<std::monostate>(value); }
    bool IsBool() const { return std::holds_alternative<bool>(value); }
    // Written without fraction or exponent and within 64 bits.
    bool IsInt() const {
        return std::holds_alternative<std::int64_t>(value) || std::holds_alternative<std::uint64_t>(value);
    }
    // Written with a fraction or exponent (or too large for 64 bits).
    bool IsFloat() const { return std::holds_alternative<double>(value); }
    bool IsNumber() const { return IsInt() || IsFloat(); }
    bool IsString() const { return std::holds_alternative<std::string>(value); }
    bool IsArray() const { return std::holds_alternative<Items>(value); }
    bool IsObject() const { return std::holds_alternative<Members>(value); }

    // Lenient reads with a fallback for the wrong type; the Get* forms say whether the value fits.
    bool AsBool(bool fallback = false) const;
    std::int64_t AsInt(std::int64_t fallback = 0) const;
    double AsFloat(double fallback = 0) const;
    const std::string& AsString() const; // empty string unless IsString()
    // True when the value is an integer (or an integral float) that fits the target exactly.
    bool GetInt64(std::int64_t& out) const;
    bool GetUInt64(std::uint64_t& out) const;

    // Arrays: item count. Objects: member count. Strings: byte count. Others: 0.
    std::size_t Size() const;
    bool Empty() const { return Size() == 0; }

    // Array items (an empty list for anything that is not an array).
    const Items& ItemList() const;
    // Object members in order (an empty list for anything that is not an object).
    const Members& MemberList() const;
    // Mutable forms make the value an array or object first (any other value is replaced).
    Items& ItemList();
    Members& MemberList();

    // Object member lookup; nullptr when absent or not an object.
    const Json* Find(std::string_view key) const;
    Json* Find(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Read-only lookups return a null value when absent.
    const Json& operator[](std::string_view key) const;
    const Json& operator[](std::size_t index) const;
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, std::size_t>) const Json& operator[](I index) const {
        if constexpr (std::is_signed_v<I>)
            if (index < 0)
                return (*this)[ItemList().size()]; // out of range: null
        return (*this)[static_cast<std::size_t>(index)];
    }
    // Index reads on a mutable value stay read-only (out of range gives null).
    template <std::integral I>
    requires(!std::same_as<I, bool>) const Json& operator[](I index) { return std::as_const(*this)[index]; }
    // Inserting lookup: makes the value an object (replacing a non-object) and appends the key when absent.
    Json& operator[](std::string_view key);
    // Replaces the member's value when present, otherwise appends it.
    Json& Set(std::string_view key, Json v);
    // Appends an item (a non-array becomes an empty array first).
    Json& Push(Json v);

    // Compact: no whitespace at all. Pretty: four-space indent, one member or item per line.
    std::string Dump() const;
    std::string DumpPretty() const;
    void DumpTo(std::string& out) const;
    // Laid out as record files and save files have always been: four-space indent, one member or
    // item per line, ": " after a key, and an empty array or object opened and closed on lines of
    // its own with an indented blank line between ("[\n        \n    ]" one level in). The same text
    // as the compact form re-indented by a token-by-token formatter, built in one pass.
    void DumpLaidOutTo(std::string& out) const;
    // The same for a value `level` levels deep, as a record's writer places it among its members.
    void DumpLaidOutTo(std::string& out, int level) const;
    // A line break and the indentation of `level` in that layout.
    static void AppendLineBreak(std::string& out, int level);

    static JsonParseResult Parse(std::string_view text, const JsonParseOptions& options = {});

    // Same type and value; a float and an integer of equal value compare unequal.
    bool operator==(const Json& o) const { return value == o.value; }

    // Appends `text` as a quoted JSON string: quote, backslash and control characters escaped,
    // everything else as UTF-8 (invalid UTF-8 bytes become U+FFFD so the output always parses).
    static void AppendQuoted(std::string& out, std::string_view text);
    // Shortest decimal text that reads back to the same value.
    static void AppendNumber(std::string& out, double v, bool singlePrecision);

private:
    void DumpPrettyTo(std::string& out, int level) const;

    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Items, Members>
        value;
    bool single = false;
};

struct JsonParseResult {
    bool ok = false;
    Json value;
    // "line 3, column 7: expected ',' or '}' after an object member, got 'x'" (empty when ok).
    std::string error;
    int line = 0;   // 1-based position of the error
    int column = 0; // 1-based, counted in characters
    explicit operator bool() const { return ok; }
};

} // namespace Engine
