/*
 * Checks the JSON parser and writer by feeding Json::Parse exact texts and comparing the value,
 * the error position or the text that Dump and DumpPretty give back. A table of malformed texts
 * drives one parameterised test, while separate tests cover nesting depth, member order, repeated
 * keys, number limits and escapes. Failure comes back in JsonParseResult, so ok has to be looked
 * at before the value means anything. Two of the writer tests send their output through Parse
 * again, which holds both halves to the same rules.
 */
#include "Engine/Json/Json.h"

#include <gtest/gtest.h>
#include <string>

using Engine::Json;

namespace {

struct BadText {
    const char* text;
    int line;
    int column;
    const char* fragment;
};

// Test listings name a case instead of dumping its bytes.
void PrintTo(const BadText& c, std::ostream* os) {
    *os << "error at line " << c.line << " column " << c.column;
}

class JsonParseErrors : public ::testing::TestWithParam<BadText> {};

TEST_P(JsonParseErrors, ReportLineColumnAndWhatWasExpected) {
    const BadText& c = GetParam();
    Engine::JsonParseResult r = Json::Parse(c.text);
    // A fatal check, because the position and message compared below mean nothing if the text was
    // accepted.
    ASSERT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.line, c.line) << r.error;
    EXPECT_EQ(r.column, c.column) << r.error;
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    EXPECT_EQ(
        r.error.rfind("line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ", 0),
        0u)
        << r.error;
    // A failed parse hands back null instead of the part of the tree built before the error.
    EXPECT_TRUE(r.value.IsNull());
}

// The column marks where the trouble starts, which depends on its kind. An unexpected token is
// named by its first character, an unterminated string by its opening quote, a bad escape by its
// backslash, and a missing digit by the place it should stand, so "1e+" fails at column 4. In the
// row with two accented letters, x is the seventh character but the ninth byte, and 7 is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonParseErrors,
    ::testing::Values(
        BadText{"", 1, 1, "expected a value, got the end of the text"},
        BadText{"{\"a\":1,\n  \"b\":[1,2,]}", 2, 12, "expected a value, got ']'"},
        BadText{"{\"a\" 1}", 1, 6, "expected ':' after the key \"a\", got '1'"},
        BadText{"{\"a\":1 \"b\":2}", 1, 8, "expected ',' or '}' after an object member"},
        BadText{"{\"a\":1,}", 1, 8, "expected a quoted key, got '}'"},
        BadText{"[1 2]", 1, 4, "expected ',' or ']' after an array item"},
        BadText{"[tru]", 1, 2, "expected a value, got 't'"},
        BadText{"{\"a\":1} x", 1, 9, "expected the end of the text"},
        BadText{"\"abc", 1, 1, "unterminated string"}, BadText{"\"a\tb\"", 1, 3, "control character"},
        BadText{"\"\\x\"", 1, 2, "invalid escape \\x"}, BadText{"\"\\u12G4\"", 1, 2, "four hex digits"},
        BadText{"\"\\ud83d\"", 1, 2, "high surrogate without a low one"},
        BadText{"\"\\ude00\"", 1, 2, "low surrogate"}, BadText{"\"\xC3\"", 1, 2, "invalid UTF-8"},
        BadText{"\"\xED\xA0\x80\"", 1, 2, "invalid UTF-8"}, // encoded surrogate
        BadText{"01", 1, 1, "leading zero"}, BadText{"-", 1, 2, "expected a digit"},
        BadText{"1.", 1, 3, "after the decimal point"}, BadText{"1e+", 1, 4, "exponent"},
        BadText{"1e999", 1, 1, "too large"},
        // Columns count characters, not bytes.
        BadText{"[\"\xC3\xA9\xC3\xA9\" x]", 1, 7, "got 'x'"},
        BadText{"// comment\n1", 1, 1, "expected a value, got '/'"},
        // Positions stay right inside containers and after line breaks.
        BadText{"[1, -01]", 1, 5, "leading zero"}, BadText{"{\"a\": 1e999}", 1, 7, "too large"},
        BadText{"[1,\n \"a\tb\"]", 2, 4, "control character"},
        BadText{"{\"k\":\n [\"\\u12\"]}", 2, 4, "four hex digits"},
        BadText{"[\"\xC3\xA9\", \"\xE2\x82\"]", 1, 8, "invalid UTF-8"},
        BadText{"[1]\n]", 2, 1, "end of the text"},
        BadText{"[1 true]", 1, 4, "expected ',' or ']' after an array item, got 't'"}));

// The default limit is inclusive: 256 open brackets parse, and the 257th is refused at its own
// column.
TEST(JsonParse, NestingIsBoundedSoHostileTextCannotExhaustTheStack) {
    std::string ok(256, '[');
    ok += std::string(256, ']');
    EXPECT_TRUE(Json::Parse(ok).ok);

    std::string deep(257, '[');
    deep += std::string(257, ']');
    Engine::JsonParseResult r = Json::Parse(deep);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.column, 257);
    EXPECT_NE(r.error.find("nested deeper than 256"), std::string::npos) << r.error;

    // Far deeper input fails the same way instead of crashing.
    std::string huge(1000000, '[');
    EXPECT_FALSE(Json::Parse(huge).ok);
    std::string objects;
    for (int i = 0; i < 100000; ++i)
        objects += "{\"a\":";
    // These objects are left unclosed, so this line shows that the parser returns with an error,
    // not which error it gives.
    EXPECT_FALSE(Json::Parse(objects).ok);

    Engine::JsonParseOptions shallow;
    // Objects and arrays share one depth count. With a limit of 2, an array inside an object fits,
    // and one more array inside that makes 3 and fails.
    shallow.maxDepth = 2;
    EXPECT_TRUE(Json::Parse("{\"a\":[1]}", shallow).ok);
    EXPECT_FALSE(Json::Parse("{\"a\":[[1]]}", shallow).ok);
}

TEST(JsonParse, ReadsEveryKindAndKeepsMemberOrder) {
    // The text opens with a UTF-8 byte-order mark and a space and ends in a line break, all of
    // which must be skipped.
    Engine::JsonParseResult r = Json::Parse(
        "\xEF\xBB\xBF { \"z\" : null, \"b\": [true, false, -12, 3.5, 1e2, \"s\"], \"a\": {}, \"m\": [] }\n");
    ASSERT_TRUE(r.ok) << r.error;
    // The const reference matters: lookups through it read a missing key as null, whereas
    // operator[] on a non-const object creates the member, as CompactAndPretty relies on.
    const Json& v = r.value;
    ASSERT_TRUE(v.IsObject());
    ASSERT_EQ(v.Size(), 4u);
    EXPECT_EQ(v.MemberList()[0].first, "z");
    EXPECT_EQ(v.MemberList()[1].first, "b");
    EXPECT_EQ(v.MemberList()[2].first, "a");
    EXPECT_TRUE(v["z"].IsNull());
    // Since a member holding null and an absent member both read as null, Contains or Find is
    // needed to tell them apart.
    EXPECT_TRUE(v.Contains("z"));
    EXPECT_FALSE(v.Contains("missing"));
    EXPECT_EQ(v.Find("missing"), nullptr);
    EXPECT_TRUE(v["missing"].IsNull());
    const Json& b = v["b"];
    ASSERT_EQ(b.Size(), 6u);
    EXPECT_TRUE(b[0].AsBool());
    EXPECT_TRUE(b[1].IsBool());
    EXPECT_TRUE(b[2].IsInt());
    EXPECT_EQ(b[2].AsInt(), -12);
    EXPECT_TRUE(b[3].IsFloat());
    EXPECT_DOUBLE_EQ(b[3].AsFloat(), 3.5);
    EXPECT_TRUE(b[4].IsFloat()); // an exponent makes it a float even when integral
    EXPECT_EQ(b[4].AsInt(), 100);
    EXPECT_EQ(b[5].AsString(), "s");
    // An index past the end reads as null, like a missing key.
    EXPECT_TRUE(b[99].IsNull());
    EXPECT_EQ(v["a"].Size(), 0u);
    EXPECT_TRUE(v["a"].IsObject());
    EXPECT_TRUE(v["m"].IsArray());

    int count = 0;
    for (const Json& item : b.ItemList())
        count += item.IsNumber() ? 1 : 0;
    // The three numbers are -12, 3.5 and 1e2; the two booleans and the string are not counted.
    EXPECT_EQ(count, 3);
}

TEST(JsonParse, RepeatedKeyKeepsFirstPositionAndLastValue) {
    Engine::JsonParseResult r = Json::Parse("{\"a\":1,\"b\":2,\"a\":3}");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value.Dump(), "{\"a\":3,\"b\":2}");

    // Same rule for objects large enough to be indexed.
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The loop leaves a trailing comma, so the repeated key also completes the object. Its value
    // must land at index 5 and the size must stay 40.
    text += "\"k5\":\"again\"}";
    r = Json::Parse(text);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value.Size(), 40u);
    EXPECT_EQ(r.value.MemberList()[5].second.AsString(), "again");
}

TEST(JsonParse, IntegersBeyondSixtyFourBitsAndTinyNumbers) {
    // This is 2^64 - 1, the largest unsigned value. It still counts as an integer, but GetInt64
    // has to refuse it instead of wrapping to -1.
    Json big = Json::Parse("18446744073709551615").value;
    std::uint64_t u = 0;
    EXPECT_TRUE(big.IsInt());
    EXPECT_TRUE(big.GetUInt64(u));
    EXPECT_EQ(u, 18446744073709551615ull);
    std::int64_t i = 0;
    EXPECT_FALSE(big.GetInt64(i));
    EXPECT_EQ(big.Dump(), "18446744073709551615");

    EXPECT_TRUE(Json::Parse("-9223372036854775808").value.GetInt64(i));
    EXPECT_EQ(i, INT64_MIN);
    // An integer too large even for 64 unsigned bits falls back to a float and is not an error.
    EXPECT_TRUE(Json::Parse("99999999999999999999").value.IsFloat());
    // Too small for a double, this rounds to zero, while the opposite case 1e999 is an error.
    EXPECT_EQ(Json::Parse("1e-400").value.AsFloat(), 0.0);
    EXPECT_EQ(Json::Parse("-0").value.Dump(), "-0");
}

// Texts without "-0" are read untracked; the zeros, signs and errors must come out as a tracked
// read gives them.
TEST(JsonParse, ZerosKeepTheirSignWhereverAMinusZeroStands) {
    // Each text is paired with its expected dump, or with nullptr where parsing must fail. The
    // second row has "-0" inside a string, and -10 in the first contains no "-0", so neither may
    // disturb the plain zeros beside them.
    const std::pair<const char*, const char*> cases[] = {
        {R"([0,-0,10,-10])", "[0,-0,10,-10]"},
        {R"({"a":"x-0","b":0})", R"({"a":"x-0","b":0})"},
        {R"({"a":-0.0,"b":-0e1})", R"({"a":-0,"b":-0})"},
        {R"([-05])", nullptr},
        {R"([0,0,-1,100])", "[0,0,-1,100]"},
    };
    for (const auto& [text, dump] : cases) {
        Engine::JsonParseResult r = Json::Parse(text);
        if (!dump) {
            EXPECT_FALSE(r.ok) << text;
            continue;
        }
        ASSERT_TRUE(r.ok) << text << ": " << r.error;
        EXPECT_EQ(r.value.Dump(), dump) << text;
    }
}

TEST(JsonParse, ErrorsInLongTextsNameTheirLineAndColumn) {
    std::string text = "{\n";
    for (int i = 0; i < 200; ++i)
        text += "  \"k" + std::to_string(i) + "\": [1, 2, 3],\n";
    text += "  \"last\": [1, 2 3]\n}";
    Engine::JsonParseResult r = Json::Parse(text);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.line, 202);
    EXPECT_EQ(r.column, 17);
    EXPECT_NE(r.error.find("line 202, column 17: expected ',' or ']' after an array item, got '3'"),
              std::string::npos)
        << r.error;
}

TEST(JsonParse, StringEscapesDecodeToUtf8) {
    // The raw literal lets the backslashes reach the parser. The surrogate pair d83d, de00 must
    // join into the single character U+1F600, four bytes in UTF-8, not two separate three-byte
    // sequences.
    Engine::JsonParseResult r = Json::Parse(R"("q\" b\\ s\/ \b\f\n\r\t \u00e9 \u20ac \ud83d\ude00 \u0001")");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.AsString(), "q\" b\\ s/ \b\f\n\r\t \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \x01");
}

// Holds std::string, not const char*, because one input contains a zero byte that would otherwise
// end it early.
struct Escape {
    std::string in;
    std::string out;
};

TEST(JsonDump, StringEscaping) {
    const Escape cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"a/b", "\"a/b\""},
        {"line\nbreak\r\ttab", R"("line\nbreak\r\ttab")"},
        {"\b\f", R"("\b\f")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},
        {"B\xC3\xB6rrik \xE2\x82\xAC \xF0\x9F\x90\xBA", "\"B\xC3\xB6rrik \xE2\x82\xAC \xF0\x9F\x90\xBA\""},
        // Bytes that are not UTF-8 become U+FFFD so the text still parses.
        {"bad\xFFz", "\"bad\xEF\xBF\xBDz\""},
        {"cut\xE2\x82", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Escape& c : cases) {
        std::string text = Json(c.in).Dump();
        EXPECT_EQ(text, c.out);
        Engine::JsonParseResult back = Json::Parse(text);
        ASSERT_TRUE(back.ok) << back.error;
        // Rows with broken bytes cannot come back as they went in, since the writer has replaced
        // those bytes. For them it is enough that the output parses.
        bool validUtf8 = c.in.find('\xFF') == std::string::npos && c.in.find("cut") == std::string::npos;
        if (validUtf8) {
            EXPECT_EQ(back.value.AsString(), c.in);
        }
    }
}

TEST(JsonDump, CompactAndPretty) {
    Json v = Json::MakeObject();
    v["a"] = 1;
    v["b"] = Json::MakeArray({2, 3.25, "x"});
    v["c"] = Json::MakeObject();
    v["d"] = Json::MakeArray();
    v.Set("a", true); // replaces in place
    // Indexing creates "e" as null, and Push turns that null into an array before adding the item.
    v["e"].Push(nullptr);
    EXPECT_EQ(v.Dump(), R"({"a":true,"b":[2,3.25,"x"],"c":{},"d":[],"e":[null]})");
    EXPECT_EQ(v.DumpPretty(), "{\n"
                              "    \"a\": true,\n"
                              "    \"b\": [\n"
                              "        2,\n"
                              "        3.25,\n"
                              "        \"x\"\n"
                              "    ],\n"
                              "    \"c\": {},\n"
                              "    \"d\": [],\n"
                              "    \"e\": [\n"
                              "        null\n"
                              "    ]\n"
                              "}");
    // Reading the indented text back must give an equal value, so the layout adds nothing to the
    // data.
    EXPECT_EQ(Json::Parse(v.DumpPretty()).value, v);
}

TEST(JsonDump, NumbersUseShortestExactText) {
    EXPECT_EQ(Json(0.1f).Dump(), "0.1");
    EXPECT_EQ(Json(0.1).Dump(), "0.1");
    // The writer remembers whether it was given a float or a double. 0.1f needs few digits to be
    // told from other floats, but the same value widened to double needs 17 to be exact.
    EXPECT_EQ(Json(static_cast<double>(0.1f)).Dump(), "0.10000000149011612");
    EXPECT_EQ(Json(1e-7f).Dump(), "1e-07");
    EXPECT_EQ(Json(-42).Dump(), "-42");
    // JSON has no notation for NaN or infinity, so both are written as null.
    EXPECT_EQ(Json(std::numeric_limits<double>::quiet_NaN()).Dump(), "null");
    EXPECT_EQ(Json(std::numeric_limits<float>::infinity()).Dump(), "null");
}

} // namespace
