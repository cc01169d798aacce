#include "DefaultAssets/GeneralLibrary/JsonTool.h"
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

TEST(FormatJson, UnbalancedInputDoesNotBreak) {
    // Not what the serialiser writes, but a stray closer must not be fatal.
    EXPECT_EQ(JsonTool::FormatJson("]}"), "\n]\n}");
}

} // namespace
