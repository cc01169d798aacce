/*
 * Splits marked-up UTF-8 text into tags and letters in one walk from front to back and hands the
 * pieces to a pair of callbacks. The three public functions are different callbacks over that same
 * walk, so they agree on what one letter is, and the typed front of one text can be joined to the
 * rest of another at the same letter count. Output is appended, so out keeps what it held.
 */
#include "Engine/Tween/RichText.h"

#include <array>
#include <cctype>

namespace Engine::Tween::RichText {
namespace {

struct Tag {
    std::size_t length = 0; // 0: not a tag
    // A view into the walked text, without brackets, slash or attributes; valid only while that
    // text lives.
    std::string_view name;
    bool closing = false;
    bool selfClosing = false;
};

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// A tag is "<name...>" or "</name>" on one line; anything else starting with '<' is a letter.
Tag ParseTag(std::string_view text, std::size_t at) {
    Tag tag;
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    std::size_t nameStart = i;
    // A name must start directly after the sign, so "a < b" and "<3" stay plain letters.
    if (i >= text.size() || !std::isalpha(static_cast<unsigned char>(text[i])))
        return {};
    while (i < text.size() && IsNameChar(text[i]))
        ++i;
    tag.name = text.substr(nameStart, i - nameStart);
    while (i < text.size() && text[i] != '>') {
        if (text[i] == '<' || text[i] == '\n')
            return {};
        ++i;
    }
    if (i >= text.size())
        return {};
    tag.length = i + 1 - at;
    static constexpr std::array<std::string_view, 5> Standalone{"br", "sprite", "quad", "page", "space"};
    for (std::string_view s : Standalone)
        if (tag.name == s)
            tag.selfClosing = true;
    if (text[i - 1] == '/')
        tag.selfClosing = true;
    return tag;
}

std::size_t LetterLength(std::string_view text, std::size_t at) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    std::size_t n = 1;
    if ((c & 0xE0) == 0xC0)
        n = 2;
    else if ((c & 0xF0) == 0xE0)
        n = 3;
    else if ((c & 0xF8) == 0xF0)
        n = 4;
    // Text cut off inside a character yields the bytes that remain, and a stray continuation byte
    // counts as 1, so the walk moves on by at least one byte.
    return at + n <= text.size() ? n : text.size() - at;
}

// Calls onTag(tag, position) and onLetter(position, length) in order; either may return false to stop.
template <class OnTag, class OnLetter> void Walk(std::string_view text, OnTag onTag, OnLetter onLetter) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            Tag tag = ParseTag(text, i);
            if (tag.length > 0) {
                if (!onTag(tag, i))
                    return;
                i += tag.length;
                continue;
            }
        }
        std::size_t n = LetterLength(text, i);
        if (!onLetter(i, n))
            return;
        i += n;
    }
}

} // namespace

int CountLetters(std::string_view text) {
    int count = 0;
    Walk(
        text, [](const Tag&, std::size_t) { return true; },
        [&](std::size_t, std::size_t) {
            ++count;
            return true;
        });
    return count;
}

void AppendTyped(std::string_view text, int letters, std::string& out) {
    constexpr int MaxDepth = 16;
    std::array<std::string_view, MaxDepth> open{};
    int depth = 0;
    int typed = 0;
    Walk(
        text,
        [&](const Tag& tag, std::size_t at) {
            // Also stops at a tag once enough letters are out: a closing tag right after the last
            // letter is left to the final loop, and a count of 0 appends nothing.
            if (typed >= letters)
                return false;
            out.append(text.substr(at, tag.length));
            if (tag.selfClosing)
                return true;
            if (!tag.closing) {
                if (depth < MaxDepth)
                    open[depth++] = tag.name;
            } else {
                // Searches from the innermost tag outwards. A match also drops the tags opened
                // inside it; a closing tag without a match leaves the list alone.
                for (int k = depth - 1; k >= 0; --k)
                    if (open[k] == tag.name) {
                        depth = k;
                        break;
                    }
            }
            return true;
        },
        [&](std::size_t at, std::size_t length) {
            if (typed >= letters)
                return false;
            out.append(text.substr(at, length));
            ++typed;
            return true;
        });
    // Innermost first keeps the nesting valid: with b and then i open, i is closed before b.
    for (int k = depth - 1; k >= 0; --k) {
        out.append("</");
        out.append(open[k]);
        out.push_back('>');
    }
}

void AppendPlainAfter(std::string_view text, int letters, std::string& out) {
    int seen = 0;
    Walk(
        text, [](const Tag&, std::size_t) { return true; },
        [&](std::size_t at, std::size_t length) {
            // The old count is the letter's index: skipping 2 letters of "abc", a is 0, b is 1 and
            // c is 2, so only c is appended.
            if (seen++ >= letters)
                out.append(text.substr(at, length));
            return true;
        });
}

} // namespace Engine::Tween::RichText
