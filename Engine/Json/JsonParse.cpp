// Strict JSON reader (RFC 8259): one value, no comments, no trailing commas, UTF-8 text. A UTF-8
// byte-order mark at the start is skipped because text editors add it to content files. When a
// key repeats in an object the last value wins, kept at the key's first position.

#include "Engine/Json/Json.h"
#include "Engine/Json/Utf8.h"

#include <charconv>
#include <string>
#include <unordered_map>

namespace Engine {

namespace {

class Parser {
public:
    Parser(std::string_view text, int maxDepth) : s(text), maxDepth(maxDepth) {}

    JsonParseResult Run() {
        JsonParseResult result;
        if (s.substr(0, 3) == "\xEF\xBB\xBF")
            pos = 3;
        SkipSpace();
        if (ParseValue(result.value, 0)) {
            SkipSpace();
            if (pos < s.size())
                Fail(pos, "expected the end of the text after the value, got " + Describe(pos));
        }
        if (failed) {
            result.value = Json();
            Locate(errorPos, result.line, result.column);
            result.error = "line " + std::to_string(result.line) + ", column " +
                           std::to_string(result.column) + ": " + error;
            return result;
        }
        result.ok = true;
        return result;
    }

private:
    bool Fail(std::size_t at, std::string message) {
        if (!failed) {
            failed = true;
            errorPos = at;
            error = std::move(message);
        }
        return false;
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
                return "'" + std::string(s.substr(at, n)) + "'";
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

    void SkipSpace() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\r' || s[pos] == '\t'))
            ++pos;
    }

    bool ParseValue(Json& out, int depth) {
        if (pos >= s.size())
            return Fail(pos, "expected a value, got the end of the text");
        switch (s[pos]) {
        case '{':
            return ParseObject(out, depth + 1);
        case '[':
            return ParseArray(out, depth + 1);
        case '"': {
            std::string text;
            if (!ParseString(text))
                return false;
            out = Json(std::move(text));
            return true;
        }
        case 't':
            return ParseLiteral("true", Json(true), out);
        case 'f':
            return ParseLiteral("false", Json(false), out);
        case 'n':
            return ParseLiteral("null", Json(), out);
        default:
            if (s[pos] == '-' || (s[pos] >= '0' && s[pos] <= '9'))
                return ParseNumber(out);
            return Fail(pos, "expected a value, got " + Describe(pos));
        }
    }

    bool ParseLiteral(std::string_view word, Json value, Json& out) {
        if (s.substr(pos, word.size()) != word)
            return Fail(pos, "expected a value, got " + Describe(pos));
        pos += word.size();
        out = std::move(value);
        return true;
    }

    bool EnterNesting(int depth) {
        if (depth > maxDepth)
            return Fail(pos, "arrays and objects nested deeper than " + std::to_string(maxDepth) + " levels");
        return true;
    }

    bool ParseArray(Json& out, int depth) {
        if (!EnterNesting(depth))
            return false;
        ++pos; // '['
        Json::Items items;
        SkipSpace();
        if (pos < s.size() && s[pos] == ']') {
            ++pos;
            out = Json(std::move(items));
            return true;
        }
        for (;;) {
            SkipSpace();
            items.emplace_back();
            if (!ParseValue(items.back(), depth))
                return false;
            SkipSpace();
            if (pos < s.size() && s[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < s.size() && s[pos] == ']') {
                ++pos;
                break;
            }
            return Fail(pos, "expected ',' or ']' after an array item, got " + Describe(pos));
        }
        out = Json(std::move(items));
        return true;
    }

    bool ParseObject(Json& out, int depth) {
        if (!EnterNesting(depth))
            return false;
        ++pos; // '{'
        Json::Members members;
        // Only large objects get an index for repeated keys; small ones are scanned.
        std::unordered_map<std::string, std::size_t> index;
        SkipSpace();
        if (pos < s.size() && s[pos] == '}') {
            ++pos;
            out = Json(std::move(members));
            return true;
        }
        for (;;) {
            SkipSpace();
            if (pos >= s.size() || s[pos] != '"')
                return Fail(pos, "expected a quoted key, got " + Describe(pos));
            std::string key;
            if (!ParseString(key))
                return false;
            SkipSpace();
            if (pos >= s.size() || s[pos] != ':')
                return Fail(pos, "expected ':' after the key \"" + key + "\", got " + Describe(pos));
            ++pos;
            SkipSpace();
            Json value;
            if (!ParseValue(value, depth))
                return false;
            Store(members, index, std::move(key), std::move(value));
            SkipSpace();
            if (pos < s.size() && s[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < s.size() && s[pos] == '}') {
                ++pos;
                break;
            }
            return Fail(pos, "expected ',' or '}' after an object member, got " + Describe(pos));
        }
        out = Json(std::move(members));
        return true;
    }

    static void Store(Json::Members& members, std::unordered_map<std::string, std::size_t>& index,
                      std::string key, Json value) {
        constexpr std::size_t scanLimit = 16;
        if (members.size() < scanLimit) {
            for (Json::Member& m : members)
                if (m.first == key) {
                    m.second = std::move(value);
                    return;
                }
        } else {
            if (index.empty())
                for (std::size_t i = 0; i < members.size(); ++i)
                    index.emplace(members[i].first, i);
            auto [it, inserted] = index.emplace(key, members.size());
            if (!inserted) {
                members[it->second].second = std::move(value);
                return;
            }
        }
        members.emplace_back(std::move(key), std::move(value));
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u" at pos; -1 when malformed.
    int ReadHex4() {
        if (pos + 4 > s.size())
            return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            int d = HexDigit(s[pos + static_cast<std::size_t>(k)]);
            if (d < 0)
                return -1;
            v = v * 16 + d;
        }
        pos += 4;
        return v;
    }

    bool ParseString(std::string& out) {
        std::size_t start = pos;
        ++pos; // opening quote
        for (;;) {
            // Copy the plain run in one go.
            std::size_t run = pos;
            while (pos < s.size()) {
                unsigned char c = static_cast<unsigned char>(s[pos]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++pos;
            }
            out.append(s.substr(run, pos - run));
            if (pos >= s.size())
                return Fail(start, "unterminated string");
            unsigned char c = static_cast<unsigned char>(s[pos]);
            if (c == '"') {
                ++pos;
                return true;
            }
            if (c < 0x20)
                return Fail(pos, "control character " + Describe(pos) +
                                     " inside a string (write it as an escape)");
            if (c >= 0x80) {
                std::size_t n = Utf8SequenceLength(s, pos);
                if (n == 0)
                    return Fail(pos, "invalid UTF-8 inside a string");
                out.append(s.substr(pos, n));
                pos += n;
                continue;
            }
            // Backslash escape.
            std::size_t escapeAt = pos;
            ++pos;
            if (pos >= s.size())
                return Fail(start, "unterminated string");
            char e = s[pos++];
            switch (e) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '/':
                out.push_back('/');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                int hi = ReadHex4();
                if (hi < 0)
                    return Fail(escapeAt, "expected four hex digits after \\u");
                char32_t cp = static_cast<char32_t>(hi);
                if (hi >= 0xDC00 && hi <= 0xDFFF)
                    return Fail(escapeAt, "\\u escape holds a low surrogate without a high one");
                if (hi >= 0xD800 && hi <= 0xDBFF) {
                    if (s.substr(pos, 2) != "\\u")
                        return Fail(escapeAt, "\\u escape holds a high surrogate without a low one");
                    pos += 2;
                    int lo = ReadHex4();
                    if (lo < 0xDC00 || lo > 0xDFFF)
                        return Fail(escapeAt, "\\u escape holds a high surrogate without a low one");
                    cp = 0x10000 + ((static_cast<char32_t>(hi) - 0xD800) << 10) +
                         (static_cast<char32_t>(lo) - 0xDC00);
                }
                AppendUtf8(out, cp);
                break;
            }
            default:
                pos = escapeAt + 1;
                return Fail(escapeAt, "invalid escape \\" + std::string(1, e) + " inside a string");
            }
        }
    }

    bool ParseNumber(Json& out) {
        std::size_t start = pos;
        bool negative = false;
        if (s[pos] == '-') {
            negative = true;
            ++pos;
        }
        auto digit = [&](std::size_t at) { return at < s.size() && s[at] >= '0' && s[at] <= '9'; };
        if (!digit(pos))
            return Fail(pos, "expected a digit in a number, got " + Describe(pos));
        if (s[pos] == '0') {
            ++pos;
            if (digit(pos))
                return Fail(start, "numbers cannot start with a leading zero");
        } else {
            while (digit(pos))
                ++pos;
        }
        bool integral = true;
        if (pos < s.size() && s[pos] == '.') {
            integral = false;
            ++pos;
            if (!digit(pos))
                return Fail(pos, "expected a digit after the decimal point, got " + Describe(pos));
            while (digit(pos))
                ++pos;
        }
        if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
            integral = false;
            ++pos;
            if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
                ++pos;
            if (!digit(pos))
                return Fail(pos, "expected a digit in the exponent, got " + Describe(pos));
            while (digit(pos))
                ++pos;
        }
        const char* first = s.data() + start;
        const char* last = s.data() + pos;
        if (integral) {
            // "-0" keeps its sign, so it reads as a float.
            if (negative && pos - start == 2 && s[start + 1] == '0') {
                out = Json(-0.0);
                return true;
            }
            std::int64_t i;
            if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last) {
                out = Json(i);
                return true;
            }
            std::uint64_t u;
            if (!negative)
                if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last) {
                    out = Json(u);
                    return true;
                }
            // Beyond 64 bits: keep it as a float like other readers do.
        }
        double d = 0;
        auto r = std::from_chars(first, last, d);
        if (r.ec == std::errc::result_out_of_range) {
            if (Magnitude(start, pos) > 0)
                return Fail(start, "number " + std::string(first, last) + " is too large");
            d = negative ? -0.0 : 0.0; // too small to represent: it reads as zero
        } else if (r.ec != std::errc() || r.ptr != last) {
            return Fail(start, "invalid number " + std::string(first, last));
        }
        out = Json(d);
        return true;
    }

    // Rough base-10 exponent of the number text in [from, to): positive means large.
    long Magnitude(std::size_t from, std::size_t to) const {
        std::size_t i = from;
        if (s[i] == '-')
            ++i;
        long intDigits = 0, leadingFracZeros = 0;
        bool seenNonZero = false;
        for (; i < to && s[i] >= '0' && s[i] <= '9'; ++i)
            if (seenNonZero || s[i] != '0') {
                seenNonZero = true;
                ++intDigits;
            }
        if (i < to && s[i] == '.') {
            for (++i; i < to && s[i] >= '0' && s[i] <= '9'; ++i)
                if (!seenNonZero) {
                    if (s[i] == '0')
                        ++leadingFracZeros;
                    else
                        seenNonZero = true;
                }
        }
        long exponent = 0;
        if (i < to && (s[i] == 'e' || s[i] == 'E')) {
            ++i;
            bool negExp = i < to && s[i] == '-';
            if (i < to && (s[i] == '+' || s[i] == '-'))
                ++i;
            for (; i < to; ++i)
                exponent = std::min(exponent * 10 + (s[i] - '0'), 100000L);
            if (negExp)
                exponent = -exponent;
        }
        return (intDigits > 0 ? intDigits : -leadingFracZeros) + exponent;
    }

    std::string_view s;
    int maxDepth;
    std::size_t pos = 0;
    bool failed = false;
    std::size_t errorPos = 0;
    std::string error;
};

} // namespace

JsonParseResult Json::Parse(std::string_view text, const JsonParseOptions& options) {
    return Parser(text, options.maxDepth).Run();
}

} // namespace Engine
