// The quick readings of a save's text must agree with the JSON reader on every text: the layout
// dropped before a parse changes no value and no failure, and the save container's string read
// without the JSON reader is taken only when it is exactly what the reader would make of it.

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "DefaultAssets/Data/LocalData.h"
#include "DefaultAssets/Data/RecordText.h"
#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Engine/Json/Json.h"
#include "Game/Script/Data/UserData.h"

#include <gtest/gtest.h>

namespace {

using QFX::BinaryData::ReadRecordText;
using QFX::BinaryData::WithoutLayout;

UserData Played() {
    UserData u;
    u.hasRateUs = true;
    u.dataClothes = {0, 1, 1};
    u.coin = -5;
    u.picture = {{0, {{0, 4}, {1, 0}}}, {2, {}}};
    return u;
}

TEST(WithoutLayout, DropsTheIndentationOfALaidOutRecord) {
    EXPECT_EQ(WithoutLayout(JsonTool::SerializeObject(Played())), Engine::JsonRecord::ToJson(Played()));
}

TEST(WithoutLayout, ParsesToWhatTheTextParsesTo) {
    const std::string texts[] = {
        "{\n    \"a\": 1,\n    \"b\": [\n        \n    ]\n}",
        "  {\t\"a\" :\r\n -0 } ",
        "[1 2]",           // two numbers: still two
        "tr ue",           // a broken literal stays broken
        "\"a\" \"b\"",     // two strings side by side stay an error
        "[\"a\" , \"b\"]", // spaces beside punctuation go
        "{\"k e y\": \" , : [ ] \"}",
        "{\"q\": \"x\\\" , y\", \"z\": 1}", // an escaped quote keeps the string open
        "{\"b\": \"\\\\\" , \"z\": 1}",     // an escaped backslash closes it
        "{\"a\": \"unterminated , ]",       // an open string runs to the end
        "{\"a\": \"ends in a backslash\\",  // as does one cut after a backslash
        " \xEF\xBB\xBF{}",                  // a byte-order mark after a space is still refused
        "\xEF\xBB\xBF {\"a\": 1}",          // and one at the start still accepted
        "{\"a\": 1} {\"b\": 2}",            // two values stay two
        "{\"a\":\n1\n,\n\"b\"\n:\n[\n]\n}", // line breaks anywhere between tokens
        "[1,\x0b 2]",                       // a vertical tab is not JSON whitespace
        "",
        "   ",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Engine::JsonParseResult original = Engine::Json::Parse(text);
        Engine::JsonParseResult compact = Engine::Json::Parse(WithoutLayout(text));
        EXPECT_EQ(compact.ok, original.ok) << compact.error << " / " << original.error;
        if (original.ok && compact.ok) {
            EXPECT_EQ(compact.value, original.value);
        }
    }
}

TEST(ReadRecordText, AFailureNamesTheLineAndColumnOfTheTextAsStored) {
    const std::string broken = "{\n    \"coin\": 5,\n    \"picture\": [\n        {,\n    ]\n}";
    JsonTool::Result<UserData> quick = ReadRecordText<UserData>(broken, "Duzu.qfx");
    JsonTool::Result<UserData> plain = JsonTool::DeserializeObject<UserData>(broken, "Duzu.qfx");
    EXPECT_FALSE(quick.ok);
    EXPECT_EQ(quick.error, plain.error);
    EXPECT_NE(quick.error.find("line 4"), std::string::npos) << quick.error;

    JsonTool::Result<UserData> wrongType = ReadRecordText<UserData>("{\n    \"coin\": \"many\"\n}");
    EXPECT_FALSE(wrongType.ok);
    EXPECT_NE(wrongType.error.find("coin"), std::string::npos) << wrongType.error;
}

// The text a save of `data` writes.
std::string SavedText(std::vector<std::string> data) {
    LocalData local;
    local.data = std::move(data);
    return JsonTool::SerializeObject(local);
}

TEST(ReadAsWritten, TakesOnlyWhatTheJsonReaderReadsTheSame) {
    struct Case {
        const char* name;
        std::string text;
        bool taken;
    };
    const std::string head = "{\n    \"data\": [\n        \"";
    const std::string tail = "\"\n    ]\n}";
    const Case cases[] = {
        {"SavedProgress", SavedText({JsonTool::SerializeObject(Played())}), true},
        {"EveryShortEscape", head + "q\\\" b\\\\ s\\/ \\b\\f\\n\\r\\t" + tail, true},
        {"Utf8", SavedText({"\xc3\xa9t\xc3\xa9 \xf0\x9f\x90\xba"}), true},
        {"Empty", SavedText({""}), true},
        {"UnicodeEscape", SavedText({"\x01"}), false},
        {"TwoElements", SavedText({"a", "b"}), false},
        {"NoElements", SavedText({}), false},
        {"BareQuote", head + "a\" \"b" + tail, false},
        {"EscapedClosingQuote", head + "a\\" + tail, false},
        {"UnknownEscape", head + "a\\x" + tail, false},
        {"RawControlCharacter", head + "a\nb" + tail, false},
        {"BrokenUtf8", head + "a\xff" + tail, false},
        {"OtherLayout", "{\"data\":[\"a\"]}", false},
        {"OtherMember", "{\n    \"date\": [\n        \"a\"\n    ]\n}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalData quick;
        const bool taken = LocalData::ReadAsWritten(c.text, quick);
        EXPECT_EQ(taken, c.taken);
        JsonTool::Result<LocalData> plain = JsonTool::DeserializeObject<LocalData>(c.text);
        if (taken) {
            ASSERT_TRUE(plain.ok) << plain.error;
            EXPECT_EQ(quick.data, plain.value.data);
        }
        // Either way the container's reader gives what the JSON reader gives.
        QFX::BinaryData::LoadResult<LocalData> read = QFX::BinaryData::BinaryDataManager::ReadData<LocalData>(
            QFX::BinaryData::BinaryDataManager::Encode(c.text).bytes, "Duzu.qfx");
        if (c.text.find('\xff') != std::string::npos)
            continue; // the container itself refuses text that is not UTF-8
        EXPECT_EQ(read.ok, plain.ok) << read.error;
        if (read.ok && plain.ok) {
            EXPECT_EQ(read.data.data, plain.value.data);
        }
    }
}

// A save writes its container's record straight from it, not through a JSON value: the same bytes.
TEST(SaveWriter, WritesTheBytesOfTheJsonValuesLayout) {
    const std::vector<std::vector<std::string>> cases = {
        {JsonTool::SerializeObject(Played())},
        {"q\" b\\ s/ \b\f\n\r\t \x01 \x7f"},
        {"\xc3\xa9t\xc3\xa9 \xf0\x9f\x90\xba"},
        {"broken \xff utf-8"},
        {""},
        {"a", "b"},
        {},
    };
    for (const std::vector<std::string>& data : cases) {
        LocalData local;
        local.data = data;
        std::string quick = "kept:";
        JsonTool::SerializeObjectTo(local, quick);
        std::string general = "kept:";
        Engine::JsonRecord::ToJsonValue(local).DumpLaidOutTo(general);
        EXPECT_EQ(quick, general) << (data.empty() ? "no elements" : data[0]);
    }
}

} // namespace
