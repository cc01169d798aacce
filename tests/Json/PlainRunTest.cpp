// The scan for the bytes a JSON string holds as they are looks at eight bytes at a time: wherever a
// byte that ends the run sits in a word, and whatever follows it, the run must end exactly there.

#include "Engine/Json/Json.h"
#include "Engine/Json/Utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(PlainRun, EndsAtTheFirstByteThatNeedsAnEscapeWhereverItSits) {
    // The plain bytes next to each kind of stop byte, so a scan that is off by one shows.
    const std::string filler = " !#[]~\x7f"
                               "a";
    const char stops[] = {'\0', '\x1f', '"', '\\', '\x80', '\xff', '\n'};
    for (char stop : stops) {
        for (std::size_t at = 0; at < 20; ++at) {
            for (const std::string& after :
                 {std::string(), std::string(1, stop), std::string("\x01zz"), filler}) {
                std::string text;
                for (std::size_t k = 0; k < at; ++k)
                    text.push_back(filler[k % filler.size()]);
                text += std::string(1, stop) + after + filler;
                SCOPED_TRACE("stop " + std::to_string(static_cast<unsigned char>(stop)) + " at " +
                             std::to_string(at));
                EXPECT_EQ(Engine::PlainRunLength(text, 0), at);
                if (at > 3) {
                    EXPECT_EQ(Engine::PlainRunLength(text, 3), at - 3);
                }
            }
        }
    }
    EXPECT_EQ(Engine::PlainRunLength(filler + filler + filler, 0), 3 * filler.size());
    EXPECT_EQ(Engine::PlainRunLength("", 0), 0u);
}

TEST(PlainRun, QuotedTextMatchesByteByByteEscaping) {
    // Every byte value at every offset of a word: the writer's runs must give the escapes a
    // byte-by-byte writer gives.
    for (int value = 0; value < 256; ++value) {
        for (std::size_t at = 0; at < 9; ++at) {
            std::string text(at, 'x');
            text.push_back(static_cast<char>(value));
            text += "tail";
            std::string quoted;
            Engine::Json::AppendQuoted(quoted, text);
            std::string expected(1, '"');
            expected.append(at, 'x');
            switch (value) {
            case '"':
                expected += "\\\"";
                break;
            case '\\':
                expected += "\\\\";
                break;
            case '\n':
                expected += "\\n";
                break;
            case '\r':
                expected += "\\r";
                break;
            case '\t':
                expected += "\\t";
                break;
            case '\b':
                expected += "\\b";
                break;
            case '\f':
                expected += "\\f";
                break;
            default:
                if (value < 0x20) {
                    static constexpr char hex[] = "0123456789abcdef";
                    expected += std::string("\\u00") + hex[value >> 4] + hex[value & 0xF];
                } else if (value >= 0x80) {
                    expected += "\xEF\xBF\xBD"; // a lone byte above 0x7F is never UTF-8
                } else {
                    expected.push_back(static_cast<char>(value));
                }
            }
            expected += "tail\"";
            EXPECT_EQ(quoted, expected) << "byte " << value << " at " << at;
        }
    }
}

} // namespace

namespace {

// A long text is escaped a block at a time: an escape, a multi-byte character or a broken one that
// falls on or across a block's end must come out as it does on its own.
TEST(PlainRun, LongTextsAreQuotedAsTheirPiecesAre) {
    auto inner = [](const std::string& piece) {
        std::string quoted;
        Engine::Json::AppendQuoted(quoted, piece);
        return quoted.substr(1, quoted.size() - 2);
    };
    const std::string pieces[] = {"\xF0\x9F\x90\xBA", "\xC3\xA9", "\"", "\n", "\x01", "\xE2\x82", "\xFF"};
    for (std::size_t at = 1014; at < 1030; ++at)
        for (const std::string& piece : pieces) {
            SCOPED_TRACE(at);
            const std::string head(at, 'x'), middle(1030, 'y');
            std::string quoted;
            Engine::Json::AppendQuoted(quoted, head + piece + middle + piece);
            EXPECT_EQ(quoted, "\"" + head + inner(piece) + middle + inner(piece) + "\"");
        }
}

} // namespace
