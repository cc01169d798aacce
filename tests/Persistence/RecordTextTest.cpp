// The saved text of the progress record and of the save file's record, and round trips of every
// saved record through it.

#include "DefaultAssets/Data/LocalData.h"
#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Game/Script/Data/UserData.h"
#include "PersistenceTestSupport.h"
#include "QFXLib/Data/Sample/LocalData.h"

#include <gtest/gtest.h>

namespace {

using PersistenceTest::kNewPlayerRecord;

// Every top-level field differs from a new player's, so one lost on the way through text cannot
// pass by falling back to its default. Picture 2 has no pieces, which covers an empty list inside
// a filled one. Each call builds an equal record, so tests can compare against a second call.
UserData PlayedRecord() {
    UserData u;
    u.hasRateUs = true;
    u.countRateUs = 7;
    u.isNew = true;
    u.dataClothes = {0, 0, 0, 0, 1, 1};
    u.coin = -3; // not produced by the game, but must survive
    u.picture = {{0, {{0, 4}, {1, 0}}}, {2, {}}};
    return u;
}

TEST(RecordText, NewPlayerRecordIsExact) {
    EXPECT_EQ(JsonTool::SerializeObject(UserData{}), kNewPlayerRecord);
}

// Pins the order of the fields and four spaces per level. A piece's fields sit five levels deep,
// inside record, list, picture, list and piece, so they start after 20 spaces.
TEST(RecordText, PlayedRecordLayout) {
    UserData u;
    u.dataClothes = {1, 0};
    u.picture = {{3, {{0, 5}}}};
    EXPECT_EQ(JsonTool::SerializeObject(u), "{\n"
                                            "    \"hasRateUs\": false,\n"
                                            "    \"countRateUs\": 0,\n"
                                            "    \"isNew\": false,\n"
                                            "    \"dataClothes\": [\n"
                                            "        1,\n"
                                            "        0\n"
                                            "    ],\n"
                                            "    \"coin\": 0,\n"
                                            "    \"picture\": [\n"
                                            "        {\n"
                                            "            \"id\": 3,\n"
                                            "            \"picturePiece\": [\n"
                                            "                {\n"
                                            "                    \"idPiece\": 0,\n"
                                            "                    \"idColor\": 5\n"
                                            "                }\n"
                                            "            ]\n"
                                            "        }\n"
                                            "    ]\n"
                                            "}");
}

// The record is stored as one JSON string, so its line breaks become the two characters \n and the
// container stays at five lines however long the record is.
TEST(RecordText, DefaultLocalDataIsFiveLinesHoldingTheEscapedRecord) {
    LocalData local;
    local.SetupDefault();
    std::string text = JsonTool::SerializeObject(local);

    std::string escaped;
    // Quotes and line breaks are the only characters in this record that need escaping, so two
    // cases are enough.
    for (char c : kNewPlayerRecord) {
        if (c == '\n')
            escaped += "\\n";
        else if (c == '"')
            escaped += "\\\"";
        else
            escaped += c;
    }
    EXPECT_EQ(text, "{\n    \"data\": [\n        \"" + escaped + "\"\n    ]\n}");
}

TEST(RecordRoundTrip, UserDataKeepsEveryField) {
    UserData original = PlayedRecord();
    JsonTool::Result<UserData> back =
        JsonTool::DeserializeObject<UserData>(JsonTool::SerializeObject(original));
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.value, original);
}

// Checks both layers: the inner text must come back unchanged as a string, and that string must
// then parse to the record it was made from.
TEST(RecordRoundTrip, LocalDataCarriesTheRecordText) {
    LocalData local;
    local.data[0] = JsonTool::SerializeObject(PlayedRecord());
    JsonTool::Result<LocalData> back =
        JsonTool::DeserializeObject<LocalData>(JsonTool::SerializeObject(local));
    ASSERT_TRUE(back.ok) << back.error;
    // Stops the test before data[0] is read from a list that might be empty.
    ASSERT_EQ(back.value.data.size(), 1u);
    EXPECT_EQ(back.value.data[0], local.data[0]);
    JsonTool::Result<UserData> user = JsonTool::DeserializeObject<UserData>(back.value.data[0]);
    ASSERT_TRUE(user.ok) << user.error;
    EXPECT_EQ(user.value, PlayedRecord());
}

TEST(RecordRoundTrip, SampleRecordKeepsItsDefaults) {
    // A different type from the LocalData used above, despite the shared name; its values are read
    // through accessors.
    QFX::BinaryData::LocalData sample;
    sample.SetupDefault();
    auto back = JsonTool::DeserializeObject<QFX::BinaryData::LocalData>(JsonTool::SerializeObject(sample));
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_TRUE(back.value.SampleBool());
    EXPECT_EQ(back.value.SampleInt(), 10);
    EXPECT_EQ(back.value.SampleString(), "test");
}

TEST(RecordRoundTrip, WrongTypeNamesTheFieldAndYieldsNoRecord) {
    auto back = JsonTool::DeserializeObject<UserData>(
        R"({"coin":5,"picture":[{"id":0,"picturePiece":[{"idColor":"red"}]}]})");
    EXPECT_FALSE(back.ok);
    // The path gives the index at each list, so the bad value can be found in a long record.
    EXPECT_NE(back.error.find("picture[0].picturePiece[0].idColor"), std::string::npos) << back.error;
    // Coin 5 comes before the bad colour and is valid, yet the result must equal a new record: a
    // failed read hands back nothing it had already read.
    EXPECT_EQ(back.value, UserData{});
}

} // namespace
