// Reading a record back from its own laid-out text: everything the writer writes comes back as the
// same record, and every other text is refused, so that the general reader (which words errors
// and accepts any layout) reads it instead.

#include "Engine/Serialization/JsonRecord.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Piece {
    int id = 1;
    std::string name = "x";
    bool operator==(const Piece&) const = default;
    static void Describe(Engine::Fields<Piece>& f) { f.Field("id", &Piece::id).Field("name", &Piece::name); }
};

struct Nothing {
    bool operator==(const Nothing&) const = default;
    static void Describe(Engine::Fields<Nothing>&) {}
};

struct Head {
    int fromBase = 4;
    bool operator==(const Head&) const = default;
    static void Describe(Engine::Fields<Head>& f) { f.Field("fromBase", &Head::fromBase); }
};

struct Sheet : Head {
    bool b = false;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    std::int8_t small = 0;
    std::string name = "n";
    std::vector<int> list = {7};
    Piece inner;
    std::vector<Piece> items;
    std::vector<std::vector<int>> grid;
    Nothing none;
    bool operator==(const Sheet&) const = default;
    static void Describe(Engine::Fields<Sheet>& f) {
        f.Base<Head>()
            .Field("b", &Sheet::b)
            .Field("i", &Sheet::i)
            .Field("u", &Sheet::u)
            .Field("small", &Sheet::small)
            .Field("name", &Sheet::name)
            .Field("list", &Sheet::list)
            .Field("inner", &Sheet::inner)
            .Field("items", &Sheet::items)
            .Field("grid", &Sheet::grid)
            .Field("none", &Sheet::none);
    }
};

struct WithFloat {
    int a = 0;
    float f = 0.5f;
    static void Describe(Engine::Fields<WithFloat>& f) {
        f.Field("a", &WithFloat::a).Field("f", &WithFloat::f);
    }
};

std::string LaidOut(const Sheet& s) {
    std::string text;
    Engine::JsonRecord::AppendLaidOut(s, text);
    return text;
}

Sheet Full() {
    Sheet s;
    s.fromBase = -1;
    s.b = true;
    s.i = std::numeric_limits<std::int64_t>::min();
    s.u = std::numeric_limits<std::uint64_t>::max();
    s.small = -128;
    s.name = "q\" \\ \n \r \t \b \f / \xc3\xa9 \xf0\x9f\x90\xba";
    s.list = {0, -1, 2, 2147483647};
    s.inner = {3, ""};
    s.items = {Piece{}, Piece{9, "z"}};
    s.grid = {{}, {1, 2}, {}};
    return s;
}

// The record the general reader makes of `text`, starting from a default record.
Engine::JsonRecord::Result GeneralRead(const std::string& text, Sheet& out) {
    const Engine::JsonParseResult parsed = Engine::Json::Parse(text);
    return parsed.ok ? Engine::JsonRecord::FromJsonValue(parsed.value, out)
                     : Engine::JsonRecord::ParseFailed(parsed, {});
}

TEST(ReadLaidOut, GivesBackTheRecordTheWriterWroteAsTheGeneralReaderReadsIt) {
    Sheet emptyLists;
    emptyLists.list.clear();
    for (const Sheet& written : {Sheet{}, Full(), emptyLists}) {
        const std::string text = LaidOut(written);
        SCOPED_TRACE(text);
        Sheet read;
        read.items = {Piece{5, "stale"}}; // lists are replaced, not appended to
        ASSERT_TRUE(Engine::JsonRecord::ReadAsLaidOut(text, read));
        EXPECT_EQ(read, written);
        Sheet general;
        ASSERT_TRUE(GeneralRead(text, general).ok);
        EXPECT_EQ(general, written);
    }
}

// Every text but the writer's own is refused; the general reader's reading of it is then the one
// that counts (what it accepts or refuses is its own business, tested with it).
TEST(ReadLaidOut, RefusesEveryTextTheWriterWouldNotHaveWritten) {
    const std::string text = LaidOut(Full());
    auto edited = [&text](const std::string& from, const std::string& to) {
        std::string t = text;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    const std::string refused[] = {
        Engine::JsonRecord::ToJson(Full()),                      // compact
        text + "\n",                                             // a line break after the end
        " " + text,                                              // a space before it
        "\xEF\xBB\xBF" + text,                                   // a byte-order mark
        edited("\n    \"b\"", "\n\t\"b\""),                      // a tab for the indentation
        edited("\n    \"b\"", "\n   \"b\""),                     // three spaces
        edited("\n", "\r\n"),                                    // a Windows line break
        edited("\"b\": true", "\"b\" : true"),                   // a space before the colon
        edited("\"b\": true", "\"b\":true"),                     // none after it
        edited("\"b\": true", "\"b\": 1"),                       // a number for a boolean
        edited("\"b\": true,\n    ", ""),                        // a missing key
        edited("\"b\": true", "\"b\": true,\n    \"extra\": 1"), // an extra key
        edited("\"fromBase\": -1,\n    \"b\": true", "\"b\": true,\n    \"fromBase\": -1"), // reordered
        edited("\"small\": -128", "\"small\": -129"),                         // out of the field's range
        edited("\"small\": -128", "\"small\": -0"),                           // minus zero
        edited("\"small\": -128", "\"small\": 007"),                          // leading zeros
        edited("\"small\": -128", "\"small\": 1.0"),                          // a fraction
        edited("\"small\": -128", "\"small\": 1e2"),                          // an exponent
        edited("\"small\": -128", "\"small\": +1"),                           // a plus sign
        edited("\"small\": -128", "\"small\": null"),                         // null
        edited("\"u\": 18446744073709551615", "\"u\": 18446744073709551616"), // past 64 bits
        edited("\"u\": 18446744073709551615", "\"u\": -1"),
        edited("\"i\": -9223372036854775808", "\"i\": -9223372036854775809"),
        edited("\"z\"", "\"\\u007a\""),             // a \u escape
        edited("\"z\"", "\"\\/\""),                 // an escape the writer never writes
        edited("\"z\"", "\"\\x\""),                 // an escape JSON has not got
        edited("\"z\"", "\"\x01\""),                // a raw control character
        edited("\"z\"", "\"\xff\""),                // a byte that is not UTF-8
        edited("\xc3\xa9", "\xc3"),                 // a cut sequence
        edited("\"z\"", "\"z"),                     // an open string
        edited("[\n            \n        ]", "[]"), // an empty list written compactly
        edited("{\n        \n    }", "{}"),         // an empty record written compactly
        edited("2147483647\n", "2147483647,\n"),    // a comma after the last item
        text.substr(0, text.size() - 1),            // cut at the end
        "",
    };
    for (const std::string& t : refused) {
        SCOPED_TRACE(t);
        Sheet read;
        EXPECT_FALSE(Engine::JsonRecord::ReadAsLaidOut(t, read));
    }
}

TEST(ReadLaidOut, LeavesARecordWithAFieldOfNoStreamTypeToTheGeneralReader) {
    std::string text;
    Engine::JsonRecord::AppendLaidOut(WithFloat{}, text);
    WithFloat read;
    EXPECT_FALSE(Engine::JsonRecord::ReadAsLaidOut(text, read));
    EXPECT_TRUE(Engine::JsonRecord::FromJson(text, read).ok);
}

} // namespace
