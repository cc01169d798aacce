/*
 * Places, moves and recycles list items along the x axis. Sibling order under the mask is display
 * order from left to right, and each placement is computed from the neighbouring sibling, so the
 * order is changed before a position is read. Both the automatic routine and a finger set
 * currentState through UpdateMoveDir and shift the items through MoveDelta; UpdateChild then uses
 * that state to recycle.
 */
#include "QFXLib/UIExtend/ScrollInfinity/HorizontalScrollInfinity.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Time.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollItemBase.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollRecycle.h"

ENGINE_COMPONENT(QFX::UIExtend::HorizontalScrollInfinity, "HorizontalScrollInfinity");

namespace QFX::UIExtend {

namespace {
Engine::RectTransform* Rect(Engine::Transform* t) {
    return static_cast<Engine::RectTransform*>(t);
}
float Width(const Engine::RectTransform& r) {
    return r.Size().x;
}
} // namespace

void HorizontalScrollInfinity::MoveDelta(float delta) {
    MoveChildren(0, delta);
    // A long step can carry items past the limit; recycle now so no gap shows at either end.
    UpdateChild();
}

void HorizontalScrollInfinity::UpdateMoveDir(Engine::Vector2 v) {
    // Rightward steps are MoveReverse, leftward ones MoveDefault; a step of exactly 0 counts as
    // rightward.
    currentState = v.x >= 0 ? State::MoveReverse : State::MoveDefault;
    UpdateChild();
}

void HorizontalScrollInfinity::Callback_OnDrag(Engine::PointerEventData& data) {
    const Engine::Vector2 now{data.worldPosition.x, data.worldPosition.y};
    const Engine::Vector2 moved{now.x - lastPos.x, now.y - lastPos.y};
    // The direction is set before the move, because MoveDelta recycles at once and goes by
    // currentState. Only x is used here, where the base class's handler passes on y.
    UpdateMoveDir(moved);
    MoveDelta(moved.x);
    lastPos = now;
}

void HorizontalScrollInfinity::SetFirstPosition(ScrollItemBase& item) {
    Engine::RectTransform* mask = maskTrans.Get();
    Engine::RectTransform* r = item.RectTrans();
    if (!mask || !r)
        return;
    // Puts the item's left edge one spacing inside the mask's. With a mask 600 wide, an item 100
    // wide and spacing 10, x is 50 - 300 + 10 = -240.
    r->SetAnchoredPosition({Width(*r) * 0.5f - Width(*mask) * 0.5f + static_cast<float>(spacing), 0});
}

void HorizontalScrollInfinity::SetItemAsLast(ScrollItemBase& item) {
    Engine::RectTransform* r = item.RectTrans();
    if (!r)
        return;
    r->SetAsLastSibling();
    Engine::Transform* mask = r->Parent();
    if (!mask || mask->ChildCount() < 2) {
        SetFirstPosition(item);
        return;
    }
    // The item is already last, so its left neighbour is the second from the end. A neighbour at
    // -240, both 100 wide, spacing 10: -240 + 50 + 50 + 10 = -130.
    Engine::RectTransform* p = Rect(mask->GetChild(mask->ChildCount() - 2));
    r->SetAnchoredPosition(
        {p->AnchoredPosition().x + Width(*p) * 0.5f + Width(*r) * 0.5f + static_cast<float>(spacing), 0});
}

void HorizontalScrollInfinity::SetItemAsFirst(ScrollItemBase& item) {
    Engine::RectTransform* r = item.RectTrans();
    if (!r)
        return;
    r->SetAsFirstSibling();
    Engine::Transform* mask = r->Parent();
    if (!mask || mask->ChildCount() < 2) {
        SetFirstPosition(item);
        return;
    }
    // The mirror case: the former first item is now at index 1, and this one goes to its left.
    Engine::RectTransform* n = Rect(mask->GetChild(1));
    r->SetAnchoredPosition(
        {n->AnchoredPosition().x - Width(*n) * 0.5f - Width(*r) * 0.5f - static_cast<float>(spacing), 0});
}

Engine::Routine HorizontalScrollInfinity::AutoMoveIE() {
    for (;;) {
        // Velocity is in world units per second, and a positive one scrolls left: 60 over a 0.02
        // second frame moves the items by -1.2.
        const float d = velocity * Engine::Time::DeltaTime();
        MoveDelta(-d);
        UpdateMoveDir({-d, 0});
        co_await Engine::WaitFrame{};
    }
}

void HorizontalScrollInfinity::UpdateChild() {
    // The limit point lies left of the viewport, so its x is negative.
    const float limit = Limit(0);
    // The right-hand limit is the left one mirrored: with a limit of -400, the first item is past
    // it below -400 and the last one above 400.
    Recycle::Run(
        *this, currentState, [&](Engine::RectTransform& first) { return first.AnchoredPosition().x < limit; },
        [&](Engine::RectTransform& last) { return last.AnchoredPosition().x > -limit; });
}

} // namespace QFX::UIExtend
