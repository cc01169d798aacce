// Grid layout of a list's content by anchors: full rows spread evenly, a centred last row, the
// content sized to its rows, the horizontal mirror, and empty lists.

#include "QFXLib/Common/GridControlSize.h"

#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"

#include <gtest/gtest.h>
#include <vector>

using QFX::Common::GridControlSize;

namespace {

// A content object inside a viewport of 1000 by 600, with items of 200 by 150. The margins and
// gaps all differ, so a mixed-up pair changes the expected numbers. Tests choose the direction and
// the items per row or column, add items and call ResetAllItems.
class Grid : public ::testing::Test {
protected:
    Engine::Testing::Harness h;
    GridControlSize* grid = nullptr;
    std::vector<Engine::RectTransform*> items;

    void SetUp() override {
        Engine::GameObject* canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        Engine::GameObject* viewport = Engine::GameObject::Create("Viewport", canvas->GetTransform(), true);
        viewport->GetRectTransform()->SetSizeDelta({1000, 600});
        Engine::GameObject* content = Engine::GameObject::Create("Content", viewport->GetTransform(), true);
        grid = content->AddComponent<GridControlSize>();
        grid->mainParent = viewport->GetRectTransform();
        grid->widthItem = 200;
        grid->heightItem = 150;
        grid->spaceOfRow = 20;
        grid->spaceOfCol = 30;
        grid->topDistance = 10;
        grid->botDistance = 5;
        grid->leftDistance = 8;
        grid->rightDistance = 4;
    }
    // Appends to the list in creation order, so items[k] is the k-th child and its index gives the
    // expected row and column.
    void AddItems(int n) {
        for (int i = 0; i < n; ++i)
            items.push_back(Engine::GameObject::Create("Item" + std::to_string(i), grid->GetTransform(), true)
                                ->GetRectTransform());
    }
    // Reading the minimum anchor is enough, since the layout gives each item a single anchor
    // point; the first test checks that minimum and maximum agree.
    static float AnchorX(const Engine::RectTransform* r) { return r->AnchorMin().x; }
};

TEST_F(Grid, SevenItemsThreeARowCentreTheLastOne) {
    grid->numberOfItemInRow = 3;
    grid->isAlignmentCenter = true;
    AddItems(7);
    grid->ResetAllItems();

    // First anchor: half an item of the 1000-wide viewport; the three spread symmetrically.
    EXPECT_FLOAT_EQ(grid->anchorsLeft, 0.1f);
    // The space between the first and last anchors is shared by the two gaps: (1 - 2 x 0.1) / 2 =
    // 0.4.
    EXPECT_FLOAT_EQ(grid->anchorsSpace, 0.4f);
    const float expectedX[] = {0.1f, 0.5f, 0.9f, 0.1f, 0.5f, 0.9f, 0.5f};
    for (int k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(AnchorX(items[k]), expectedX[k]) << "item " << k;
        EXPECT_EQ(items[k]->AnchorMin(), items[k]->AnchorMax()) << "item " << k;
        const int row = k / 3;
        // Half an item down (75), then 150 + 20 = 170 for each row above, then the top margin of
        // 10. The seventh item, in row 2, is at -75 - 340 - 10 = -425.
        EXPECT_FLOAT_EQ(items[k]->AnchoredPosition().y, -75.f - 170.f * static_cast<float>(row) - 10.f)
            << "item " << k;
    }
    // Rows count from 0, so seven items at three a row end in row 2.
    EXPECT_EQ(grid->lastRow, 2);
    // Three rows of 150 with two gaps of 20, plus the top and bottom margins.
    EXPECT_FLOAT_EQ(grid->RectTrans()->SizeDelta().y, 3 * 150 + 2 * 20 + 10 + 5);
    EXPECT_EQ(grid->RectTrans()->Pivot(), (Engine::Vector2{0.5f, 1}));
}

TEST_F(Grid, PartialLastRowIsCentredOnlyWhenAsked) {
    struct Case {
        bool centre;
        float firstOfLastRow;
        float secondOfLastRow;
    };
    // Five items leave two in the last row. Centred, they stand half a gap of 0.4 either side of
    // the middle, at 0.3 and 0.7; otherwise they take the first two columns, at 0.1 and 0.5.
    for (Case c : {Case{true, 0.3f, 0.7f}, Case{false, 0.1f, 0.5f}}) {
        grid->numberOfItemInRow = 3;
        grid->isAlignmentCenter = c.centre;
        if (items.empty())
            AddItems(5);
        // The second pass lays out the same five items again, so a new layout must fully replace
        // the anchors of the one before.
        grid->ResetAllItems();
        EXPECT_FLOAT_EQ(AnchorX(items[3]), c.firstOfLastRow) << "centre " << c.centre;
        EXPECT_FLOAT_EQ(AnchorX(items[4]), c.secondOfLastRow) << "centre " << c.centre;
    }
}

TEST_F(Grid, OneItemPerRowStacksThemInTheMiddle) {
    grid->numberOfItemInRow = 0; // counts as one
    AddItems(3);
    grid->ResetAllItems();
    for (auto* item : items)
        EXPECT_FLOAT_EQ(AnchorX(item), 0.5f);
    // With one item a row, the third is in row 2, the same height as the last row of the
    // seven-item grid: -425.
    EXPECT_FLOAT_EQ(items[2]->AnchoredPosition().y, -75.f - 2 * 170.f - 10.f);
}

TEST_F(Grid, InactiveItemsTakeNoPlace) {
    grid->numberOfItemInRow = 2;
    AddItems(3);
    // Switched off before the layout, so items 1 and 2 move up into the two places of the first
    // row. Had item 0 kept its place, item 2 would be a row lower, at -255 instead of -85.
    items[0]->GetGameObject()->SetActive(false);
    grid->ResetAllItems();
    EXPECT_FLOAT_EQ(AnchorX(items[1]), grid->anchorsLeft);
    EXPECT_FLOAT_EQ(items[2]->AnchoredPosition().y, -85.f) << "still in the first row";
}

TEST_F(Grid, AllChildrenInactiveGivesAnEmptyContent) {
    grid->numberOfItemInRow = 3;
    AddItems(4);
    // This first layout gives the content a real size, so the zero checked below has to come from
    // the second one. With nothing active, not even the margins are counted.
    grid->ResetAllItems();
    for (auto* item : items)
        item->GetGameObject()->SetActive(false);
    grid->ResetAllItems();
    EXPECT_EQ(grid->RectTrans()->SizeDelta(), (Engine::Vector2{0, 0}));
}

TEST_F(Grid, HorizontalGridFillsColumnsFromTheLeft) {
    grid->isVertical = false;
    grid->numberOfItemInCol = 2;
    grid->isAlignmentCenter = true;
    AddItems(3);
    grid->ResetAllItems();

    // Half an item of the 600-high viewport from the top; the last column's single item centred.
    EXPECT_FLOAT_EQ(grid->anchorsTop, 0.125f);
    EXPECT_FLOAT_EQ(items[0]->AnchorMin().y, 1 - 0.125f);
    EXPECT_FLOAT_EQ(items[1]->AnchorMin().y, 0.125f);
    EXPECT_FLOAT_EQ(items[2]->AnchorMin().y, 0.5f);
    EXPECT_FLOAT_EQ(items[0]->AnchorMin().x, 0);
    // The third item opens the second column: half a width (100), one column step of 200 + 30, and
    // the left margin of 8 make 338.
    EXPECT_FLOAT_EQ(items[2]->AnchoredPosition().x, 100.f + 230.f + 8.f);
    EXPECT_FLOAT_EQ(grid->RectTrans()->SizeDelta().x, 2 * 200 + 30 + 8 + 4);
    EXPECT_EQ(grid->RectTrans()->Pivot(), (Engine::Vector2{0, 0.5f}));
}

TEST_F(Grid, MissingViewportIsReported) {
    // Without a viewport there is no size to work the anchors out from. The layout must log one
    // error that names the field, not one for each item.
    grid->mainParent.Reset();
    grid->numberOfItemInRow = 2;
    AddItems(2);
    grid->ResetAllItems();
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error, "mainParent"), 1);
}

} // namespace
