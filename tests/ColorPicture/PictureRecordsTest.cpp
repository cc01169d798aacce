// The saved colours of the colouring book against the book itself: a record from another version of
// the book is repaired so that every picture and part has one entry with a colour of the palette, and
// a record that fits is left exactly as it was.

#include "Game/Script/Session/ColorPictureSession/PictureRecords.h"

#include <gtest/gtest.h>

namespace {

// Gives PictureRecords::Repair saved lists that disagree with a small book, then compares the
// whole repaired list, ids included, and looks for a phrase in the report. Book holds the first
// colour of each part, so it supplies both the expected sizes and the fill for missing parts:
// picture 0 has three parts starting at 1, 0 and 2, and picture 1 has two starting at 0 and 3. A
// last test lets Create build the list from Book alone.
const PictureRecords::Layout Book{{1, 0, 2}, {0, 3}};
// Colour numbers 0 to 4 are valid, so 5 in a case below is the first one past the end.
constexpr int Palette = 5;

// Ids follow position: Saved(1, {2, 1}) is picture 1 whose pieces 0 and 1 have colours 2 and 1. A
// record with ids out of step has to be written out by hand.
Picture Saved(int id, std::vector<int> colors) {
    Picture p{.id = id, .picturePiece = {}};
    for (std::size_t k = 0; k < colors.size(); ++k)
        p.picturePiece.push_back({.idPiece = static_cast<int>(k), .idColor = colors[k]});
    return p;
}

struct Case {
    const char* name;
    std::vector<Picture> saved;
    std::vector<Picture> repaired;
    const char* reportHas; // nullptr: nothing reported
};

class RepairTest : public testing::TestWithParam<Case> {};

TEST_P(RepairTest, FitsTheBookAndSaysWhatWasWrong) {
    const Case& c = GetParam();
    // Repair changes the list in place and the parameter is const, so it works on a copy.
    std::vector<Picture> saved = c.saved;
    const std::string report = PictureRecords::Repair(saved, Book, Palette);
    EXPECT_EQ(saved, c.repaired);
    if (c.reportHas)
        EXPECT_NE(report.find(c.reportHas), std::string::npos) << report;
    else
        EXPECT_EQ(report, "");
}

// PartMissing keeps the saved 4 and fills parts 1 and 2 with the book's 0 and 2. A bad colour
// becomes 0, not the part's first colour: {5, 4, 4} turns into {0, 4, 4} although the book starts
// that part at 1. In IdsOutOfStep the colours keep their positions and only the ids change, so
// pieces 2, 0, 1 with colours 1, 2, 3 become pieces 0, 1, 2 with the same colours.
INSTANTIATE_TEST_SUITE_P(Records, RepairTest,
                         testing::Values(Case{"Fits",
                                              {Saved(0, {4, 4, 4}), Saved(1, {2, 1})},
                                              {Saved(0, {4, 4, 4}), Saved(1, {2, 1})},
                                              nullptr},
                                         Case{"PictureMissing",
                                              {Saved(0, {4, 4, 4})},
                                              {Saved(0, {4, 4, 4}), Saved(1, {0, 3})},
                                              "1 pictures saved for 2"},
                                         Case{"PictureExtra",
                                              {Saved(0, {4, 4, 4}), Saved(1, {2, 1}), Saved(2, {1})},
                                              {Saved(0, {4, 4, 4}), Saved(1, {2, 1})},
                                              "3 pictures saved for 2"},
                                         Case{"PartMissing",
                                              {Saved(0, {4}), Saved(1, {2, 1})},
                                              {Saved(0, {4, 0, 2}), Saved(1, {2, 1})},
                                              "picture 0 has 1 parts"},
                                         Case{"PartExtra",
                                              {Saved(0, {4, 4, 4, 4}), Saved(1, {2, 1})},
                                              {Saved(0, {4, 4, 4}), Saved(1, {2, 1})},
                                              "picture 0 has 4 parts"},
                                         Case{"ColourPastThePalette",
                                              {Saved(0, {5, 4, 4}), Saved(1, {2, 99})},
                                              {Saved(0, {0, 4, 4}), Saved(1, {2, 0})},
                                              "2 colour numbers"},
                                         Case{"NegativeColour",
                                              {Saved(0, {-1, 4, 4}), Saved(1, {2, 1})},
                                              {Saved(0, {0, 4, 4}), Saved(1, {2, 1})},
                                              "1 colour numbers"},
                                         Case{"IdsOutOfStep",
                                              {Picture{.id = 7,
                                                       .picturePiece = {{.idPiece = 2, .idColor = 1},
                                                                        {.idPiece = 0, .idColor = 2},
                                                                        {.idPiece = 1, .idColor = 3}}},
                                               Saved(1, {2, 1})},
                                              {Saved(0, {1, 2, 3}), Saved(1, {2, 1})},
                                              "ids renumbered"}),
                         [](const testing::TestParamInfo<Case>& info) {
                             // GoogleTest makes this part of the test's name, so case names must
                             // be unique and free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

TEST(PictureRecordsTest, AFirstStartTakesEveryPartsFirstColour) {
    EXPECT_EQ(PictureRecords::Create(Book), (std::vector<Picture>{Saved(0, {1, 0, 2}), Saved(1, {0, 3})}));
}

} // namespace
