#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Engine/Json/Json.h"
#include "QFXLib/Common/JsonTool.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* name;
    const char* compact;
    const char* pretty;
};

// Test listings name a case instead of dumping its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatJsonTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatJsonTest, LaysOutOneValuePerLine) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(JsonTool::FormatJson(c.compact), c.pretty);
    EXPECT_EQ(QFX::Common::JsonTool::FormatJson(c.compact), c.pretty);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatJsonTest,
    ::testing::Values(
        FormatCase{"ObjectWithArray", R"({"a":1,"b":[2,3]})",
                   "{\n    \"a\": 1,\n    \"b\": [\n        2,\n        3\n    ]\n}"},
        FormatCase{"EmptyArrayAtLevelOne", R"({"x":[]})", "{\n    \"x\": [\n        \n    ]\n}"},
        FormatCase{"NestedObjectsInArray", R"([{"i":0},{}])",
                   "[\n    {\n        \"i\": 0\n    },\n    {\n        \n    }\n]"},
        FormatCase{"PunctuationInsideStringCopied", R"({"s":"{a}[b],c:d"})",
                   "{\n    \"s\": \"{a}[b],c:d\"\n}"},
        // \" keeps the string open, so the comma after it is text.
        FormatCase{"QuoteAfterOneBackslashStaysInString", R"({"s":"x\",y"})", "{\n    \"s\": \"x\\\",y\"\n}"},
        // \\" is an escaped backslash and then the closing quote.
        FormatCase{"QuoteAfterTwoBackslashesEndsString", R"({"s":"x\\","t":1})",
                   "{\n    \"s\": \"x\\\\\",\n    \"t\": 1\n}"},
        FormatCase{"QuoteAfterThreeBackslashesStaysInString", R"({"s":"\\\",]"})",
                   "{\n    \"s\": \"\\\\\\\",]\"\n}"},
        FormatCase{"WhitespaceCopied", "{\"a\": 1}", "{\n    \"a\":  1\n}"}, FormatCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Saves lay their records out in one pass; the text must be the one the formatter makes of the
// compact text, which is what every save file written so far holds.
TEST(FormatJson, OnePassLayoutIsTheFormattedCompactText) {
    const char* values[] = {
        R"({"a":1,"b":[2,3],"c":{"d":[],"e":{}},"f":[[],[{}]]})",
        R"([{"idPiece":0,"idColor":4},{"idPiece":1,"idColor":-10}])",
        R"({"s":"{a}[b],c:d","t":"x\",y","u":"\\","v":"\u0001 \n\t","w":"é漢"})",
        R"({"n":[0.5,-0.0,1e300,18446744073709551615,-9223372036854775808,true,false,null]})",
        R"("just a string")",
        R"([])",
        R"({})",
        R"(7)",
    };
    for (const char* compact : values) {
        SCOPED_TRACE(compact);
        Engine::JsonParseResult parsed = Engine::Json::Parse(compact);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        std::string laidOut;
        parsed.value.DumpLaidOutTo(laidOut);
        EXPECT_EQ(laidOut, QFX::Common::JsonTool::FormatJson(parsed.value.Dump()));
    }
    // Text that is not UTF-8 is repaired the same way by both.
    Engine::Json bad = Engine::Json::MakeObject({{"k\xff", Engine::Json("v\xc3")}});
    std::string laidOut;
    bad.DumpLaidOutTo(laidOut);
    EXPECT_EQ(laidOut, QFX::Common::JsonTool::FormatJson(bad.Dump()));
    EXPECT_EQ(laidOut, "{\n    \"k\xef\xbf\xbd\": \"v\xef\xbf\xbd\"\n}");
}

TEST(FormatJson, UnbalancedInputDoesNotBreak) {
    // Not what the serialiser writes, but a stray closer must not be fatal.
    EXPECT_EQ(JsonTool::FormatJson("]}"), "\n]\n}");
}

} // namespace
