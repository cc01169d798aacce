#include "DefaultAssets/Data/RecordText.h"

#include "Engine/Json/Utf8.h"

#include <cstring>

namespace QFX::BinaryData {

namespace {

bool IsPunctuation(char c) {
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':';
}

// JSON's whitespace, exactly: anything else between tokens is an error the reader must still see.
bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

std::string WithoutLayout(std::string_view s) {
    // The result is never longer than the text, so it is written straight into place.
    std::string out(s.size(), '\0');
    char* to = out.data();
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == '"') {
            // A string is copied whole, through its closing quote (or to the end when it has none).
            std::size_t j = i + 1;
            for (;;) {
                j += Engine::PlainRunLength(s, j);
                if (j >= n || s[j] == '"')
                    break;
                j += s[j] == '\\' ? 2 : 1;
            }
            j = j < n ? j + 1 : n;
            std::memcpy(to, s.data() + i, j - i);
            to += j - i;
            i = j;
        } else if (IsSpace(c)) {
            std::size_t j = i + 1;
            // Indentation comes in long runs of spaces.
            while (n - j >= 8 && std::memcmp(s.data() + j, "        ", 8) == 0)
                j += 8;
            while (j < n && IsSpace(s[j]))
                ++j;
            const bool besidePunctuation =
                (i > 0 && IsPunctuation(s[i - 1])) || (j < n && IsPunctuation(s[j]));
            if (!besidePunctuation) {
                std::memcpy(to, s.data() + i, j - i);
                to += j - i;
            }
            i = j;
        } else {
            *to++ = c;
            ++i;
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

bool UnquotePlain(std::string_view s, std::string& out) {
    // Unescaped text is never longer than its escaped form, so it is written straight into place,
    // plain bytes a word at a time (the room past the end takes what a whole word spills).
    out.resize(s.size() + 8);
    char* to = out.data();
    std::size_t i = 0;
    while (i < s.size()) {
        Engine::CopyPlain(s, i, s.size(), to);
        if (i == s.size())
            break;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t length = Engine::Utf8SequenceLength(s, i);
            if (length == 0)
                return false;
            std::memcpy(to, s.data() + i, length);
            to += length;
            i += length;
            continue;
        }
        if (c != '\\' || i + 1 >= s.size())
            return false;
        // The general reader also takes "\/", and reads it as the slash.
        const char unescaped = s[i + 1] == '/' ? '/' : Engine::ShortEscapedByte(s[i + 1]);
        if (!unescaped)
            return false;
        *to++ = unescaped;
        i += 2;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return true;
}

} // namespace QFX::BinaryData
