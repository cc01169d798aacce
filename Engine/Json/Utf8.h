#pragma once
// UTF-8 validation shared by the JSON reader (rejects bad text) and writer (repairs it), the
// scan for the bytes a JSON string holds as they are, and the writer's short escapes.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Engine {

// Length of the valid UTF-8 sequence that starts at s[i], or 0 when the bytes there are not valid
// UTF-8 (truncated, overlong, a surrogate or above U+10FFFF).
inline std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    std::size_t n;
    char32_t cp;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, cp = c & 0x07;
    else
        return 0;
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return n;
}

// For eight bytes read as one little-endian word: a mask whose lowest set bit lies in the first byte
// a JSON string cannot hold as it is (below 0x20, above 0x7F, the quote or the backslash), or 0 when
// all eight are plain. Only bytes after that first one can be flagged wrongly (by a borrow).
inline std::uint64_t PlainStops(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t high = 0x8080808080808080ull;
    auto anyZero = [](std::uint64_t v) { return (v - ones) & ~v & high; };
    return ((w - ones * 0x20) & ~w & high) | (w & high) | anyZero(w ^ (ones * '"')) |
           anyZero(w ^ (ones * '\\'));
}

// How many bytes from s[i] on a JSON string holds as they are: printable ASCII other than the quote
// and the backslash. Eight bytes are looked at a time, since record texts are mostly such runs.
inline std::size_t PlainRunLength(std::string_view s, std::size_t i) {
    // A caller stepping over an escape at the very end may ask from one past the end.
    if (i >= s.size())
        return 0;
    const std::size_t start = i;
    if constexpr (std::endian::native == std::endian::little) {
        while (s.size() - i >= 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, sizeof w);
            if (const std::uint64_t stop = PlainStops(w); stop != 0)
                return i - start + static_cast<std::size_t>(std::countr_zero(stop) / 8);
            i += 8;
        }
    }
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
            break;
        ++i;
    }
    return i - start;
}

// The writer's short escapes, both ways: the letter after the backslash for a byte that has one,
// and the byte such a letter stands for; 0 where there is none. "\/" is not among them: the writer
// never writes it, so a reader that takes only the writer's own text must refuse it.
inline char ShortEscapeLetter(unsigned char c) {
    switch (c) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '\t':
        return 't';
    case '\b':
        return 'b';
    case '\f':
        return 'f';
    default:
        return 0;
    }
}
inline char ShortEscapedByte(char letter) {
    switch (letter) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    default:
        return 0;
    }
}

// Copies the plain bytes of s[i, end) to `to`, moving `i` and `to` past them, up to the first byte
// that is not plain (or `end`). Eight bytes are taken at a time and stored whole, so `to` needs eight
// bytes of room past what it keeps: a text's escapes come every few bytes, and copying plain bytes
// one run at a time would cost more than the runs.
inline void CopyPlain(std::string_view s, std::size_t& i, std::size_t end, char*& to) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - i >= 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, sizeof w);
            std::memcpy(to, &w, sizeof w);
            if (const std::uint64_t stop = PlainStops(w); stop != 0) {
                const std::size_t plain = static_cast<std::size_t>(std::countr_zero(stop) / 8);
                to += plain, i += plain;
                return;
            }
            to += 8, i += 8;
        }
    }
    for (; i < end; ++i, ++to) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
            return;
        *to = static_cast<char>(c);
    }
}

inline void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace Engine
