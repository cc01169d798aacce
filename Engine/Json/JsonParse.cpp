// Strict JSON reading (RFC 8259) through nlohmann-json's SAX parser: one value, no comments, no
// trailing commas, UTF-8 text, a leading byte-order mark skipped. The events build our own value so
// members keep their order, and when a key repeats in an object the last value wins, kept at the
// key's first position. Errors name the line and column of the offending character and what was
// expected there, in our words rather than the library's.

#include "Engine/Json/Json.h"
#include "Engine/Json/SaxEventTypes.h"
#include "Engine/Json/Utf8.h"

#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <unordered_map>

namespace Engine {

namespace {

// A pointer into the text that publishes how far the reader has gone, so event handlers can look
// at the bytes of the token just read (nlohmann reports integers by value only).
struct TrackingIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;
    const char** furthest = nullptr;

    reference operator*() const { return *at; }
    TrackingIterator& operator++() {
        ++at;
        if (at > *furthest)
            *furthest = at;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const TrackingIterator& o) const { return at == o.at; }
};

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

class Builder : SaxEventTypes {
public:
    Builder(std::string_view text, int maxDepth) : s(text), maxDepth(maxDepth), furthest(text.data()) {}

    // Reads the text through plain pointers when nothing needs to know how far the reader has gone:
    // the reader then takes a byte in a few instructions. That is a text without "-0" (whose zero
    // must keep its sign) that reads without error; anything else is read again, tracked.
    static JsonParseResult Parse(std::string_view text, int maxDepth) {
        if (text.find("-0") == std::string_view::npos) {
            Builder fast(text, maxDepth);
            fast.tracked = false;
            const char* first = text.data();
            if (nlohmann::json::sax_parse(first, first + text.size(), &fast,
                                          nlohmann::json::input_format_t::json, true) &&
                !fast.failed) {
                JsonParseResult result;
                result.ok = true;
                result.value = std::move(fast.root);
                return result;
            }
        }
        return Builder(text, maxDepth).Run();
    }

    JsonParseResult Run() {
        JsonParseResult result;
        TrackingIterator first{s.data(), &furthest};
        TrackingIterator last{s.data() + s.size(), &furthest};
        bool ok = nlohmann::json::sax_parse(first, last, this, nlohmann::json::input_format_t::json, true);
        if (!ok && !failed)
            Fail(Read(), "the text could not be read");
        if (failed) {
            Locate(errorPos, result.line, result.column);
            result.error = "line " + std::to_string(result.line) + ", column " +
                           std::to_string(result.column) + ": " + error;
            return result;
        }
        result.ok = true;
        result.value = std::move(root);
        return result;
    }

    // SAX events.
    bool null() { return Put(Json()); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(number_integer_t v) {
        // "-0" keeps its sign, so it reads as a float.
        if (v == 0 && NegativeZeroJustRead())
            return Put(Json(-0.0));
        return Put(Json(static_cast<std::int64_t>(v)));
    }
    bool number_unsigned(number_unsigned_t v) {
        if (v == 0 && NegativeZeroJustRead())
            return Put(Json(-0.0));
        return Put(Json(static_cast<std::uint64_t>(v)));
    }
    bool number_float(number_float_t v, const string_t&) { return Put(Json(v)); }
    bool string(string_t& v) { return Put(Json(std::move(v))); }
    bool binary(binary_t&) { return Fail(Read(), "binary data is not JSON"); }
    // Containers start with room for a few entries: most objects of a record hold two to four
    // members, and growing from empty would allocate again at each of the first entries.
    bool start_object(std::size_t) {
        Json object = Json::MakeObject();
        object.MemberList().reserve(4);
        return Open(std::move(object));
    }
    bool key(string_t& k) {
        keys.back() = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) {
        Json array = Json::MakeArray();
        array.ItemList().reserve(4);
        return Open(std::move(array));
    }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& ex) {
        if (!tracked) {
            failed = true;
            return false;
        }
        Explain(position, ex);
        return false;
    }

private:
    // Bytes the reader has taken from the text so far.
    std::size_t Read() const { return static_cast<std::size_t>(furthest - s.data()); }

    bool Put(Json v) {
        if (stack.empty()) {
            root = std::move(v);
            return true;
        }
        Json& parent = *stack.back();
        if (parent.IsArray()) {
            parent.ItemList().push_back(std::move(v));
            return true;
        }
        Store(parent.MemberList(), indexes.back(), std::move(keys.back()), std::move(v));
        return true;
    }

    bool Open(Json container) {
        if (static_cast<int>(stack.size()) + 1 > maxDepth)
            return Fail(Read() - 1,
                        "arrays and objects nested deeper than " + std::to_string(maxDepth) + " levels");
        Json* slot;
        if (stack.empty()) {
            root = std::move(container);
            slot = &root;
        } else if (stack.back()->IsArray()) {
            Json::Items& items = stack.back()->ItemList();
            items.push_back(std::move(container));
            slot = &items.back();
        } else {
            Json::Members& members = stack.back()->MemberList();
            slot = StoreSlot(members, indexes.back(), std::move(keys.back()));
            *slot = std::move(container);
        }
        stack.push_back(slot);
        keys.emplace_back();
        indexes.emplace_back();
        return true;
    }

    bool Close() {
        stack.pop_back();
        keys.pop_back();
        indexes.pop_back();
        return true;
    }

    // The slot for `key`: its first position when the key repeats, a new member otherwise. Only
    // large objects get an index for repeated keys; small ones are scanned.
    static Json* StoreSlot(Json::Members& members, std::unordered_map<std::string, std::size_t>& index,
                           std::string key) {
        constexpr std::size_t scanLimit = 16;
        if (members.size() < scanLimit) {
            for (Json::Member& m : members)
                if (m.first == key)
                    return &m.second;
        } else {
            if (index.empty())
                for (std::size_t i = 0; i < members.size(); ++i)
                    index.emplace(members[i].first, i);
            auto [it, inserted] = index.emplace(key, members.size());
            if (!inserted)
                return &members[it->second].second;
        }
        // Built in place: moving a fresh null value in makes GCC 12 warn of uninitialised storage.
        members.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                             std::forward_as_tuple());
        return &members.back().second;
    }

    static void Store(Json::Members& members, std::unordered_map<std::string, std::size_t>& index,
                      std::string key, Json value) {
        *StoreSlot(members, index, std::move(key)) = std::move(value);
    }

    // The reader has taken the number and at most one byte after it; a zero it reported came from
    // "-0" when those are the last two number bytes read.
    bool NegativeZeroJustRead() const {
        if (!tracked)
            return false; // an untracked read is only made of a text without "-0"
        std::size_t read = Read();
        for (std::size_t end : {read, read - 1}) {
            if (end < 2 || end > s.size() || s.substr(end - 2, 2) != "-0")
                continue;
            if (end - 2 == 0 || !IsNumberChar(s[end - 3]))
                return true;
        }
        return false;
    }

    // An untracked read cannot place an error: it stops, and the tracked read names the place.
    bool Fail(std::size_t at, std::string message) {
        if (!tracked) {
            failed = true;
            return false;
        }
        if (!failed) {
            failed = true;
            errorPos = at;
            error = std::move(message);
        }
        return false;
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // The opening quote of the string whose last byte read is at `last`: the nearest quote before
    // it that no backslash escapes.
    std::size_t OpeningQuote(std::size_t last) const {
        std::size_t i = std::min(last + 1, s.size());
        while (i > 0) {
            --i;
            if (s[i] != '"' || i == last)
                continue;
            std::size_t slashes = 0;
            while (slashes < i && s[i - 1 - slashes] == '\\')
                ++slashes;
            if (slashes % 2 == 0)
                return i;
        }
        return 0;
    }

    std::size_t RunStart(std::size_t end, bool (*member)(char)) const {
        while (end > 0 && member(s[end - 1]))
            --end;
        return end;
    }

    // Where the number ending at `end` begins: a sign only starts a number or follows an exponent,
    // so "0-1" is two numbers.
    std::size_t NumberStart(std::size_t end) const {
        std::size_t i = end;
        while (i > 0 && IsNumberChar(s[i - 1])) {
            char c = s[i - 1];
            char before = i > 1 ? s[i - 2] : '\0';
            bool digitBefore = (before >= '0' && before <= '9') || before == '.';
            if ((c == 'e' || c == 'E' || c == '.') && !digitBefore)
                break; // "true7": the letter belongs to the word before
            --i;
            if ((c == '-' || c == '+') && !(before == 'e' || before == 'E'))
                break;
        }
        return i;
    }

    // Where the token the reader stopped at begins. The library reports how many bytes it had read
    // then (`position`) and the kind of token in its message; the token ends there.
    std::size_t TokenStart(std::size_t position, const std::string& what) const {
        std::size_t end = std::min(position, s.size());
        auto has = [&](const char* part) { return what.find(part) != std::string::npos; };
        if (end == 0 || has("unexpected end of input"))
            return end;
        if (has("missing closing quote"))
            return OpeningQuote(s.size());
        if (has("unexpected string literal"))
            return OpeningQuote(end - 1);
        if (has("unexpected number literal") || has("number overflow"))
            return NumberStart(end);
        if (has("invalid literal")) {
            // The word read so far, up to the byte that broke it; a whole literal before it ("nulle")
            // was a token of its own.
            std::size_t last = end - 1;
            if (!IsLetter(s[last]) && last > 0 && IsLetter(s[last - 1]))
                --last;
            if (!IsLetter(s[last]))
                return last;
            std::size_t word = RunStart(last + 1, IsLetter);
            for (std::string_view literal : {"true", "false", "null"})
                if (last + 1 - word >= literal.size() && s.substr(word, literal.size()) == literal)
                    return std::min(word + literal.size(), end - 1);
            return word;
        }
        if (has("unexpected true literal") || has("unexpected false literal") ||
            has("unexpected null literal"))
            return RunStart(end, IsLetter);
        return end - 1; // a one-byte token: [ ] { } : ,
    }

    // The last "\u" escape that starts before the bad byte read last (at `position` - 1); with
    // `high`, the last one holding a high surrogate that ends before that byte.
    std::size_t EscapeBefore(std::size_t position, bool high) const {
        std::size_t before = position > 0 ? std::min(position - 1, s.size()) : 0;
        std::size_t i = before;
        while (i > 0) {
            --i;
            if (s[i] != '\\' || i + 1 >= s.size() || s[i + 1] != 'u' || (high && i + 6 > before))
                continue;
            if (!high || (i + 3 < s.size() && (s[i + 2] == 'd' || s[i + 2] == 'D') &&
                          std::strchr("89abAB", s[i + 3]) != nullptr))
                return i;
        }
        return before;
    }

    // The first byte of the UTF-8 sequence the bad byte at `bad` breaks.
    std::size_t SequenceStart(std::size_t bad) const {
        std::size_t j = bad;
        while (j > 0 && bad - j < 3 && (static_cast<unsigned char>(s[j - 1]) & 0xC0) == 0x80)
            --j;
        if (j > 0 && static_cast<unsigned char>(s[j - 1]) >= 0xC2 && bad - j < 3)
            return j - 1;
        return bad;
    }

    void Explain(std::size_t position, const nlohmann::json::exception& ex) {
        std::string what = ex.what();
        std::size_t start = TokenStart(position, what);
        if (ex.id == 406) // number overflow
            return void(Fail(start, "number " +
                                        std::string(s.substr(start, std::min(position, s.size()) - start)) +
                                        " is too large"));

        // The reader takes "01" for two numbers: say what is wrong with the first.
        if (what.find("unexpected number literal") != std::string::npos) {
            std::size_t digits = start < s.size() && s[start] == '-' ? start + 1 : start;
            if (digits + 1 < s.size() && s[digits] == '0' && s[digits + 1] >= '0' && s[digits + 1] <= '9')
                return void(Fail(start, "numbers cannot start with a leading zero"));
        }

        const bool lexical = what.find("; last read: ") != std::string::npos;
        auto has = [&](const char* part) { return what.find(part) != std::string::npos; };
        std::size_t bad = position > 0 ? std::min(position, s.size() + 1) - 1 : 0;
        if (lexical && !has("invalid literal")) {
            if (has("missing closing quote"))
                return void(Fail(start, "unterminated string"));
            if (has("invalid BOM"))
                return void(Fail(0, "expected a value, got " + Describe(0)));
            if (has("control character"))
                return void(Fail(bad, "control character " + Describe(bad) +
                                          " inside a string (write it as an escape)"));
            if (has("forbidden character after backslash") && bad >= s.size())
                return void(Fail(OpeningQuote(s.size()), "unterminated string"));
            if (has("forbidden character after backslash")) {
                std::size_t backslash = bad > 0 ? bad - 1 : bad;
                return void(Fail(backslash,
                                 "invalid escape \\" + std::string(s.substr(bad, 1)) + " inside a string"));
            }
            if (has("must be followed by 4 hex digits")) {
                // A broken escape right after a high surrogate is that surrogate's missing partner.
                std::size_t escape = EscapeBefore(position, false);
                if (escape >= 6 && EscapeBefore(escape + 1, true) == escape - 6)
                    return void(Fail(escape - 6, "\\u escape holds a high surrogate without a low one"));
                return void(Fail(escape, "expected four hex digits after \\u"));
            }
            if (has("U+D800..U+DBFF must be followed"))
                return void(Fail(EscapeBefore(position, true),
                                 "\\u escape holds a high surrogate without a low one"));
            if (has("U+DC00..U+DFFF must follow"))
                return void(Fail(EscapeBefore(position, false),
                                 "\\u escape holds a low surrogate without a high one"));
            if (has("ill-formed UTF-8"))
                return void(Fail(SequenceStart(bad), "invalid UTF-8 inside a string"));
            if (has("expected digit after '.'"))
                return void(Fail(bad, "expected a digit after the decimal point, got " + Describe(bad)));
            if (has("exponent"))
                return void(Fail(bad, "expected a digit in the exponent, got " + Describe(bad)));
            if (has("invalid number"))
                return void(Fail(bad, "expected a digit in a number, got " + Describe(bad)));
            return void(Fail(start, "unreadable text, got " + Describe(start)));
        }

        // A token in the wrong place (or a word that is no token): say what belonged there.
        std::string got = Describe(start);
        if (has("; expected end of input"))
            return void(Fail(start, "expected the end of the text after the value, got " + got));
        if (has("while parsing object key"))
            return void(Fail(start, "expected a quoted key, got " + got));
        if (has("while parsing object separator"))
            return void(Fail(start, "expected ':' after the key \"" + keys.back() + "\", got " + got));
        if (has("while parsing object -"))
            return void(Fail(start, "expected ',' or '}' after an object member, got " + got));
        if (has("while parsing array -"))
            return void(Fail(start, "expected ',' or ']' after an array item, got " + got));
        Fail(start, "expected a value, got " + got);
    }

    // What stands at `at`, for "got ..." in messages.
    std::string Describe(std::size_t at) const {
        if (at >= s.size())
            return "the end of the text";
        unsigned char c = static_cast<unsigned char>(s[at]);
        if (c >= 0x20 && c < 0x7F)
            return std::string("'") + static_cast<char>(c) + "'";
        if (c >= 0x80) {
            std::size_t n = Utf8SequenceLength(s, at);
            if (n > 0)
                return std::string("'").append(s.substr(at, n)).append("'");
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        return std::string("byte 0x") + hex[c >> 4] + hex[c & 0xF];
    }

    void Locate(std::size_t at, int& line, int& column) const {
        line = 1;
        column = 1;
        for (std::size_t i = 0; i < at && i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++column; // count characters, not UTF-8 continuation bytes
            }
        }
    }

    std::string_view s;
    int maxDepth;
    const char* furthest;
    bool tracked = true; // the reader goes through TrackingIterator, so Read() is known
    Json root;
    // Open containers, innermost last, with the key waiting for its value and the repeated-key index.
    std::vector<Json*> stack;
    std::vector<std::string> keys;
    std::vector<std::unordered_map<std::string, std::size_t>> indexes;
    bool failed = false;
    std::size_t errorPos = 0;
    std::string error;
};

} // namespace

JsonParseResult Json::Parse(std::string_view text, const JsonParseOptions& options) {
    return Builder::Parse(text, options.maxDepth);
}

} // namespace Engine
