#pragma once
// Lays out the active children of a list's content rectangle on a grid by anchors: rows of
// numberOfItemInRow hanging from the top (vertical), or columns of numberOfItemInCol from the left
// (horizontal), evenly spread across the viewport, and sizes the content to hold them all. Whoever
// fills the list calls ResetAllItems().

#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/RectTransform.h"

namespace QFX::Common {

class GridControlSize : public Engine::Component {
public:
    bool isVertical = true;
    int numberOfItemInRow = 1; // items per row when vertical, at least 1
    int numberOfItemInCol = 1; // items per column when horizontal, at least 1
    float spaceOfRow = 0;
    float spaceOfCol = 0;
    float marginAnchor = 0; // extra edge margin, a fraction of the width or height
    int topDistance = 0;
    int leftDistance = 0;
    int botDistance = 0;
    int rightDistance = 0;
    float heightItem = 100;
    float widthItem = 100;
    Engine::Ref<Engine::RectTransform> mainParent; // the visible viewport
    bool isConstWidth = false;
    float widthOfContent = 0;
    bool isConstHeigh = false;
    float heighOfContent = 0;
    bool isAlignmentCenter = false; // centre an incomplete last row or column

    // Computed by ResetAllItems.
    float realWidth = 0;
    float realHeigh = 0;
    float anchorsLeft = 0;
    float anchorsTop = 0;
    float anchorsLeftLastRow = 0;
    float anchorsTopLastCol = 0;
    float anchorsSpace = 0;
    int lastRow = 0;
    int lastCol = 0;

    static void Describe(Engine::Fields<GridControlSize>& f) {
        f.Field("isVertical", &GridControlSize::isVertical);
        f.Field("numberOfItemInRow", &GridControlSize::numberOfItemInRow);
        f.Field("numberOfItemInCol", &GridControlSize::numberOfItemInCol);
        f.Field("spaceOfRow", &GridControlSize::spaceOfRow);
        f.Field("spaceOfCol", &GridControlSize::spaceOfCol);
        f.Field("marginAnchor", &GridControlSize::marginAnchor);
        f.Field("topDistance", &GridControlSize::topDistance);
        f.Field("leftDistance", &GridControlSize::leftDistance);
        f.Field("botDistance", &GridControlSize::botDistance);
        f.Field("rightDistance", &GridControlSize::rightDistance);
        f.Field("heightItem", &GridControlSize::heightItem);
        f.Field("widthItem", &GridControlSize::widthItem);
        f.Field("mainParent", &GridControlSize::mainParent);
        f.Field("isConstWidth", &GridControlSize::isConstWidth);
        f.Field("widthOfContent", &GridControlSize::widthOfContent);
        f.Field("isConstHeigh", &GridControlSize::isConstHeigh);
        f.Field("heighOfContent", &GridControlSize::heighOfContent);
        f.Field("isAlignmentCenter", &GridControlSize::isAlignmentCenter);
    }

    // Its own rectangle, looked up on first use.
    Engine::RectTransform* RectTrans();

    // Lays out every active child again, in child order.
    void ResetAllItems();
    // Places one child as item number orderNumber and grows the content to hold it.
    void SetAnchors(Engine::RectTransform& obj, int orderNumber);

private:
    // The count per row (vertical) or column (horizontal), never below 1.
    int PerLine() const;
    Engine::Vector2 ViewportSize() const;

    Engine::Ref<Engine::RectTransform> rectTrans;
};

} // namespace QFX::Common
