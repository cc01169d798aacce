// The mixing table as the game reads it: which row every pair of colour numbers makes (and none for
// pairs it does not mix), the even blend, and the checks that keep an unplayable table from starting.

#include "Game/Script/Session/MixColorSession/MixColorTable.h"

#include "Engine/Testing/Harness.h"
#include "Game/Script/Data/ContentTable.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace {

// Gives the tests the table the game ships, not a hand-made one. The load can yield null, so each
// caller asserts the pointer before it dereferences it.
std::shared_ptr<MixColorData> ContentData() {
    return ContentTable::Load<MixColorData>(MixColorData::kAssetName);
}

TEST(MixColorTable, EveryPairOfTheContentTableFindsItsRowAndNoOtherPairDoes) {
    Engine::Testing::Harness h;
    const auto data = ContentData();
    ASSERT_NE(data, nullptr);
    // Poured colour, fixed colour -> row: yellow into red is orange, blue into yellow green, and so on.
    const std::map<std::pair<int, int>, int> held{{{1, 0}, 0}, {{2, 1}, 1}, {{2, 0}, 2}, {{3, 0}, 3},
                                                  {{3, 2}, 4}, {{3, 4}, 5}, {{3, 5}, 6}, {{5, 0}, 7}};
    const int colours = static_cast<int>(data->secondColor.color.size());
    // Fixes the sweep at 6 x 6 = 36 ordered pairs: 8 are held and the other 28 must find no row.
    // With any other number of colours the test stops here, because the pairs in held were worked
    // out for six.
    ASSERT_EQ(colours, 6);
    for (int poured = 0; poured < colours; ++poured)
        for (int fixed = 0; fixed < colours; ++fixed) {
            SCOPED_TRACE(std::to_string(poured) + " into " + std::to_string(fixed));
            const auto it = held.find({poured, fixed});
            // The optional keeps "no row" apart from row 0, which is a real answer: 1 into 0 gives
            // 0. An empty optional compares unequal to every int, so a missing row also fails the
            // equality below.
            const std::optional<int> row = MixColorTable::FindRow(*data, poured, fixed);
            if (it == held.end())
                EXPECT_FALSE(row.has_value()) << "the table does not mix this pair";
            else
                EXPECT_EQ(row, it->second);
        }
    // Order matters (red into yellow is not held), and colour numbers outside the table find nothing.
    EXPECT_FALSE(MixColorTable::FindRow(*data, 0, 1).has_value());
    // Colour numbers run from 0 to 5, so 9 lies past the end and -1 before the start.
    EXPECT_FALSE(MixColorTable::FindRow(*data, 9, 0).has_value());
    EXPECT_FALSE(MixColorTable::FindRow(*data, -1, -1).has_value());
}

TEST(MixColorTable, TheBlendIsTheMeanOfEveryChannel) {
    const Engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    const Engine::Color mixed = MixColorTable::CombineColors({red, blue});
    EXPECT_FLOAT_EQ(mixed.r, 0.5f);
    EXPECT_FLOAT_EQ(mixed.g, 0);
    EXPECT_FLOAT_EQ(mixed.b, 0.5f);
    EXPECT_FLOAT_EQ(mixed.a, 1);
    // Three colours show that the sum is divided by the number of colours, not by two: red is 0.3
    // / 3 = 0.1. Alpha is averaged like the rest, (1 + 0 + 0.5) / 3 = 0.5, and does not weight the
    // other channels.
    const Engine::Color three =
        MixColorTable::CombineColors({{0.3f, 0.6f, 0.9f, 1}, {0, 0, 0, 0}, {0, 0, 0, 0.5f}});
    EXPECT_FLOAT_EQ(three.r, 0.1f);
    EXPECT_FLOAT_EQ(three.g, 0.2f);
    EXPECT_FLOAT_EQ(three.b, 0.3f);
    EXPECT_FLOAT_EQ(three.a, 0.5f);
}

TEST(MixColorTable, UnplayableTablesAreNamedWithTheirField) {
    Engine::Testing::Harness h;
    const auto good = ContentData();
    ASSERT_NE(good, nullptr);
    const std::vector<int> allColours{0, 1, 2, 3, 4, 5};
    // The unspoiled inputs must pass first; otherwise a case below could report a fault it did not
    // cause.
    EXPECT_EQ(MixColorTable::Problem(*good, allColours, 3), "") << "the shipped table and template play";

    // Each case spoils one of the three inputs, and mentions is the part of the message that names
    // the spoiled field. For example, 8 pushed after six flask colours lands at index 6, hence
    // "idColor[6]".
    struct Case {
        const char* what;
        std::function<void(MixColorData&, std::vector<int>&, std::size_t&)> spoil;
        const char* mentions;
    } cases[] = {
        {"a row without its colour", [](MixColorData& d, auto&, auto&) { d.resultColor.color.pop_back(); },
         "one entry per row"},
        {"a partner with no colour", [](MixColorData& d, auto&, auto&) { d.resultColor.id1[2] = 6; },
         "resultColor.id1[2]"},
        {"flask colours that are only the partner",
         [](MixColorData&, std::vector<int>& ids, auto&) { ids = {3}; }, "idColor holds no colour other"},
        {"a flask colour with no colour",
         [](MixColorData&, std::vector<int>& ids, auto&) { ids.push_back(8); }, "idColor[6]"},
        {"more flasks than colours drawn", [](MixColorData&, auto&, std::size_t& n) { n = 7; },
         "firstColor.id has 6 entries for 7 flasks"},
        {"no rows", [](MixColorData& d, auto&, auto&) { d.resultColor = {}; }, "no puzzle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies for every case keep one case's damage out of the next and leave the loaded
        // table untouched.
        MixColorData data = *good;
        std::vector<int> ids = allColours;
        std::size_t flasks = 3;
        c.spoil(data, ids, flasks);
        EXPECT_NE(MixColorTable::Problem(data, ids, flasks).find(c.mentions), std::string::npos)
            << MixColorTable::Problem(data, ids, flasks);
    }
}

} // namespace
