/*
 * Supplies the base list's layout, dragging and recycling for the y axis, with the first child at
 * the top.
 */
#pragma once
// The endless list that runs top to bottom; it scrolls upwards by itself.

#include "QFXLib/UIExtend/ScrollInfinity/ScrollInfinityBase.h"

namespace QFX::UIExtend {

class VerticalScrollInfinity : public ScrollInfinityBase {
public:
    void MoveDelta(float delta) override;
    void UpdateMoveDir(Engine::Vector2 currentVtDrag) override;
    void Callback_OnDrag(Engine::PointerEventData& data) override;
    void SetFirstPosition(ScrollItemBase& item) override;
    Engine::Routine AutoMoveIE() override;
    // Looks at one end only, chosen by the current direction, so UpdateMoveDir has to come first
    // when the movement turns round.
    void UpdateChild() override;
    void SetItemAsLast(ScrollItemBase& item) override;
    void SetItemAsFirst(ScrollItemBase& item) override;

    static void Describe(Engine::Fields<VerticalScrollInfinity>& f) { f.Base<ScrollInfinityBase>(); }
    std::string_view TypeName() const override { return "VerticalScrollInfinity"; }
};

} // namespace QFX::UIExtend
