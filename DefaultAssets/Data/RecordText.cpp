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
    std::string out;
    out.reserve(s.size());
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
            out.append(s.data() + i, j - i);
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
            if (!besidePunctuation)
                out.append(s.data() + i, j - i);
            i = j;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

bool UnquotePlain(std::string_view s, std::string& out) {
    out.clear();
    out.reserve(s.size());
    std::size_t run = 0; // start of the bytes copied as they are
    std::size_t i = 0;
    while (i < s.size()) {
        i += Engine::PlainRunLength(s, i);
        if (i == s.size())
            break;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t length = Engine::Utf8SequenceLength(s, i);
            if (length == 0)
                return false;
            i += length;
            continue;
        }
        if (c != '\\' || i + 1 >= s.size())
            return false;
        out.append(s.data() + run, i - run);
        switch (s[i + 1]) {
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
        default:
            return false;
        }
        i += 2;
        run = i;
    }
    out.append(s.data() + run, s.size() - run);
    return true;
}

} // namespace QFX::BinaryData
