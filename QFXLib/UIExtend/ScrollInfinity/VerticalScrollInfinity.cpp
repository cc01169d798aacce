/*
 * Lays items out from top to bottom of the mask and makes the row endless by moving an item that
 * has passed the limit to the other end. Dragging and automatic scrolling both go through
 * MoveDelta and UpdateMoveDir, and each of these ends in UpdateChild. The shared currentState
 * picks the end that is checked, so it has to match the direction of travel.
 */
#include "QFXLib/UIExtend/ScrollInfinity/VerticalScrollInfinity.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Time.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollItemBase.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollRecycle.h"

ENGINE_COMPONENT(QFX::UIExtend::VerticalScrollInfinity, "VerticalScrollInfinity");

namespace QFX::UIExtend {

namespace {
Engine::RectTransform* Rect(Engine::Transform* t) {
    return static_cast<Engine::RectTransform*>(t);
}
float Height(const Engine::RectTransform& r) {
    return r.Size().y;
}
} // namespace

void VerticalScrollInfinity::MoveDelta(float delta) {
    MoveChildren(1, delta);
    // A long step can carry items past the limit; recycle now so no gap shows at either end.
    UpdateChild();
}

void VerticalScrollInfinity::UpdateMoveDir(Engine::Vector2 v) {
    // No vertical movement counts as MoveDefault, and whatever state was set before is
    // overwritten.
    currentState = v.y < 0 ? State::MoveReverse : State::MoveDefault;
    UpdateChild();
}

void VerticalScrollInfinity::Callback_OnDrag(Engine::PointerEventData& data) {
    const Engine::Vector2 now{data.worldPosition.x, data.worldPosition.y};
    const Engine::Vector2 moved{now.x - lastPos.x, now.y - lastPos.y};
    // The direction is set before the move because MoveDelta recycles by currentState and would
    // otherwise check the end that suited the previous drag step.
    UpdateMoveDir(moved);
    MoveDelta(moved.y);
    lastPos = now;
}

void VerticalScrollInfinity::SetFirstPosition(ScrollItemBase& item) {
    Engine::RectTransform* mask = maskTrans.Get();
    Engine::RectTransform* r = item.RectTrans();
    if (!mask || !r)
        return;
    // Positions are taken as item centres measured from the mask's centre: mask 600, item 100 and
    // spacing 10 give 300 - 50 - 10 = 240.
    r->SetAnchoredPosition({0, Height(*mask) * 0.5f - Height(*r) * 0.5f - static_cast<float>(spacing)});
}

void VerticalScrollInfinity::SetItemAsLast(ScrollItemBase& item) {
    Engine::RectTransform* r = item.RectTrans();
    if (!r)
        return;
    r->SetAsLastSibling();
    Engine::Transform* mask = r->Parent();
    if (!mask || mask->ChildCount() < 2) {
        SetFirstPosition(item);
        return;
    }
    // The item is already the last child here, so its neighbour is the one before it. With that at
    // -200, both heights 100 and spacing 10, the item lands at -310.
    Engine::RectTransform* p = Rect(mask->GetChild(mask->ChildCount() - 2));
    r->SetAnchoredPosition(
        {0, p->AnchoredPosition().y - Height(*p) * 0.5f - Height(*r) * 0.5f - static_cast<float>(spacing)});
}

void VerticalScrollInfinity::SetItemAsFirst(ScrollItemBase& item) {
    Engine::RectTransform* r = item.RectTrans();
    if (!r)
        return;
    r->SetAsFirstSibling();
    Engine::Transform* mask = r->Parent();
    if (!mask || mask->ChildCount() < 2) {
        SetFirstPosition(item);
        return;
    }
    Engine::RectTransform* n = Rect(mask->GetChild(1));
    r->SetAnchoredPosition(
        {0, n->AnchoredPosition().y + Height(*n) * 0.5f + Height(*r) * 0.5f + static_cast<float>(spacing)});
}

Engine::Routine VerticalScrollInfinity::AutoMoveIE() {
    for (;;) {
        const float d = velocity * Engine::Time::DeltaTime();
        MoveDelta(d);
        UpdateMoveDir({0, d});
        co_await Engine::WaitFrame{};
    }
}

void VerticalScrollInfinity::UpdateChild() {
    const float limit = Limit(1);
    // The comparisons are strict, so an item exactly at the limit stays where it is.
    Recycle::Run(
        *this, currentState, [&](Engine::RectTransform& first) { return first.AnchoredPosition().y > limit; },
        [&](Engine::RectTransform& last) { return last.AnchoredPosition().y < -limit; });
}

} // namespace QFX::UIExtend
