/*
 * Places the active children of a content rectangle by anchors and sizes that rectangle to match.
 * ResetAllItems pins the content to the top or left edge, gathers the children, works out the
 * shared anchor values from the viewport and the item count, then passes each child to SetAnchors.
 * SetAnchors reads those stored values, so they must be current before it runs. Across a line,
 * positions are anchor fractions; along the scrolling direction they are fixed offsets.
 */
#include "QFXLib/Common/GridControlSize.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"

#include <algorithm>
#include <vector>

ENGINE_COMPONENT(QFX::Common::GridControlSize, "GridControlSize");

namespace QFX::Common {

namespace {
// The first anchor of a full line: the edge margin plus half an item, as a fraction of the free
// length. A viewport exactly as long as the fixed content leaves no fraction to take.
float FirstAnchor(float margin, float itemLength, float freeLength, const std::string& where) {
    if (freeLength == 0) {
        Engine::Log::Error("[GridControlSize] '" + where +
                           "': the viewport is as long as the fixed content size; items sit at the margin");
        return margin;
    }
    // With no margin, an item 100 long and a free length of 400, the first anchor is 50 / 400 =
    // 0.125.
    return margin + (itemLength * 0.5f) / freeLength;
}
} // namespace

Engine::RectTransform* GridControlSize::RectTrans() {
    if (!rectTrans)
        rectTrans = GetRectTransform();
    return rectTrans.Get();
}

int GridControlSize::PerLine() const {
    // The floor of 1 keeps the divisions and remainders by this count valid when the field is 0 or
    // negative.
    return std::max(1, isVertical ? numberOfItemInRow : numberOfItemInCol);
}

Engine::Vector2 GridControlSize::ViewportSize() const {
    return mainParent ? mainParent->Size() : Engine::Vector2{};
}

void GridControlSize::ResetAllItems() {
    Engine::RectTransform* rect = RectTrans();
    const std::string where = gameObject->Path();
    if (!rect) {
        Engine::Log::Error("[GridControlSize] '" + where + "' is not a UI object");
        return;
    }
    if (isVertical) {
        rect->SetPivot({0.5f, 1});
        rect->SetAnchorMin({0, 1});
        rect->SetAnchorMax({1, 1});
    } else {
        rect->SetPivot({0, 0.5f});
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 1});
    }

    // Inactive children and those without a rectangle are left out before numbering, so they take
    // no cell and later items close up.
    std::vector<Engine::RectTransform*> items;
    for (int i = 0; i < rect->ChildCount(); ++i) {
        Engine::Transform* child = rect->GetChild(i);
        if (child->GetGameObject()->ActiveSelf() && child->IsRect())
            items.push_back(static_cast<Engine::RectTransform*>(child));
    }
    const int count = static_cast<int>(items.size());
    // Tested before mainParent, so an empty list is collapsed even with no viewport set.
    if (count == 0) {
        rect->SetSizeDelta({0, 0});
        return;
    }
    if (!mainParent) {
        Engine::Log::Error("[GridControlSize] '" + where + "': mainParent (the viewport) is not set");
        return;
    }

    const int n = PerLine();
    const Engine::Vector2 viewport = ViewportSize();
    // Items on the last line, where a remainder of 0 means a full one: 10 items at 4 per line
    // leave 2, while 8 leave 4.
    int m = count % n;
    if (m == 0)
        m = n;
    if (isVertical) {
        realWidth = isConstWidth ? widthOfContent - viewport.x : widthOfContent;
        // A single item per line sits in the middle; the spacing formula below would divide by n -
        // 1 = 0.
        if (n < 2) {
            anchorsLeft = 0.5f;
            anchorsSpace = 0;
        } else {
            anchorsLeft = FirstAnchor(marginAnchor, widthItem, viewport.x - widthOfContent, where);
            // The spacing runs between the first anchor and its mirror image: from 0.125 with 4
            // per row it is 0.75 / 3 = 0.25, giving 0.125, 0.375, 0.625 and 0.875.
            anchorsSpace = (1 - 2 * anchorsLeft) / static_cast<float>(n - 1);
        }
        lastRow = (count - 1) / n;
        // Steps back from the middle by half the span of the last row: 2 items spaced 0.25 start
        // at 0.375 and end at 0.625. For a full row this comes out equal to anchorsLeft.
        anchorsLeftLastRow = m < 2 ? 0.5f : 0.5f - anchorsSpace * static_cast<float>(m - 1) * 0.5f;
    } else {
        realHeigh = isConstHeigh ? heighOfContent - viewport.y : heighOfContent;
        if (n < 2) {
            anchorsTop = 0.5f;
            anchorsSpace = 0;
        } else {
            anchorsTop = FirstAnchor(marginAnchor, heightItem, viewport.y - heighOfContent, where);
            anchorsSpace = (1 - 2 * anchorsTop) / static_cast<float>(n - 1);
        }
        lastCol = (count - 1) / n;
        anchorsTopLastCol = m < 2 ? 0.5f : 0.5f - anchorsSpace * static_cast<float>(m - 1) * 0.5f;
    }
    // Ascending order matters: each call sets the content size from its own line, so the last item
    // must come last to leave room for all.
    for (int k = 0; k < count; ++k)
        SetAnchors(*items[k], k);
}

// Depends on the spacing, first anchors, last line and cross size stored by ResetAllItems; after a
// change in count or viewport those must be computed again first.
void GridControlSize::SetAnchors(Engine::RectTransform& obj, int orderNumber) {
    Engine::RectTransform* rect = RectTrans();
    if (!rect)
        return;
    const int n = PerLine();
    if (isVertical) {
        const int row = orderNumber / n;
        const int column = orderNumber % n;
        // Rows up to this one, without a gap after the last, plus both edge distances: row 1 with
        // height 100, gap 10 and distances of 5 gives 220 - 10 + 10 = 220.
        rect->SetSizeDelta({realWidth, (spaceOfRow + heightItem) * static_cast<float>(row + 1) - spaceOfRow +
                                           static_cast<float>(topDistance + botDistance)});
        const float base = isAlignmentCenter && row == lastRow ? anchorsLeftLastRow : anchorsLeft;
        const Engine::Vector2 anchor{anchorsSpace * static_cast<float>(column) + base, 1};
        obj.SetAnchorMin(anchor);
        obj.SetAnchorMax(anchor);
        // Offset of the item's middle below the top edge; for the same row 1 it is -50 - 110 - 5 =
        // -165.
        obj.SetAnchoredPosition({0, -heightItem * 0.5f - (heightItem + spaceOfRow) * static_cast<float>(row) -
                                        static_cast<float>(topDistance)});
    } else {
        const int column = orderNumber / n;
        const int place = orderNumber % n;
        rect->SetSizeDelta({(spaceOfCol + widthItem) * static_cast<float>(column + 1) - spaceOfCol +
                                static_cast<float>(leftDistance + rightDistance),
                            realHeigh});
        const float base = isAlignmentCenter && column == lastCol ? anchorsTopLastCol : anchorsTop;
        // Subtracted from 1 because anchors count upwards from the bottom, while place 0 belongs
        // at the top.
        const Engine::Vector2 anchor{0, 1 - (anchorsSpace * static_cast<float>(place) + base)};
        obj.SetAnchorMin(anchor);
        obj.SetAnchorMax(anchor);
        obj.SetAnchoredPosition({widthItem * 0.5f + (widthItem + spaceOfCol) * static_cast<float>(column) +
                                     static_cast<float>(leftDistance),
                                 0});
    }
}

} // namespace QFX::Common
