/*
 * Moves the children of a mask vertically as an endless column. A routine shifts them each frame
 * and sends the first child to the end once it passes the upper limit, so order among siblings
 * must match order from top to bottom. Holding an item stops the routine; ending a drag or putting
 * an item down starts it again. The placing methods stack an item against its neighbour from both
 * heights and the spacing.
 */
#include "Game/Script/Manager/ScrollManager.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(ScrollManager, "ScrollManager");

namespace {
// The cast is unchecked, so every child of the mask must be a RectTransform.
Engine::RectTransform* Rect(Engine::Transform* t) {
    return static_cast<Engine::RectTransform*>(t);
}
// Ends the recycling loop for this frame if recycled items keep landing above the limit, which
// would otherwise never finish.
constexpr int MaxMovesPerFrame = 4096;
} // namespace

void ScrollManager::Describe(Engine::Fields<ScrollManager>& f) {
    f.Field("maskTrans", &ScrollManager::maskTrans);
    f.Field("upperLimit", &ScrollManager::upperLimit);
    f.Field("lowerLimit", &ScrollManager::lowerLimit);
    f.Field("velocity", &ScrollManager::velocity);
    f.Field("spacing", &ScrollManager::spacing);
    f.Field("isAutoMove", &ScrollManager::isAutoMove);
    f.Field("scrollType", &ScrollManager::scrollType);
}

void ScrollManager::OnStart() {
    // The routine tests canMove before its first step, so this moves nothing while canMove is
    // false.
    if (isAutoMove)
        StartMoveItem();
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnHoldingItem>(Engine::MakeCallback(this, &ScrollManager::OnItemClick));
    events.RegisterListener<EventKey::OnEndDragItem>(
        Engine::MakeCallback(this, &ScrollManager::OnEndDragItem));
    events.RegisterListener<EventKey::OnPutItem>(Engine::MakeCallback(this, &ScrollManager::OnEndDragItem));
    listening = true;
}

void ScrollManager::OnDestroy() {
    if (!listening)
        return;
    listening = false;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnHoldingItem>(Engine::MakeCallback(this, &ScrollManager::OnItemClick));
    events.RemoveListener<EventKey::OnEndDragItem>(Engine::MakeCallback(this, &ScrollManager::OnEndDragItem));
    events.RemoveListener<EventKey::OnPutItem>(Engine::MakeCallback(this, &ScrollManager::OnEndDragItem));
}

Engine::Routine ScrollManager::MoveIE() {
    while (canMove) {
        // Velocity is in units per second: 100 at a frame time of 0.02 s moves the column by 2.
        MoveItem(velocity * Engine::Time::DeltaTime());
        Engine::RectTransform* mask = maskTrans.Get();
        Engine::RectTransform* upper = upperLimit.Get();
        // A long frame can carry several items past the limit, so child 0 is read again after each
        // move. At least two children are needed, because the recycled item is placed against
        // another one.
        for (int moves = 0; mask && upper && mask->ChildCount() > 1 && moves < MaxMovesPerFrame; ++moves) {
            Engine::RectTransform* first = Rect(mask->GetChild(0));
            // An item exactly at the limit stays. The first child is the highest, so the rest need
            // no check.
            if (first->AnchoredPosition().y <= upper->AnchoredPosition().y)
                break;
            SetItemAsLast(*first);
        }
        co_await Engine::WaitFrame{};
    }
}

void ScrollManager::StartMoveItem() {
    // One routine at a time: every release raises OnEndDragItem, and a routine left running beside
    // the new one would add its speed to it.
    StopMoveItem();
    moveRoutine = StartRoutine(MoveIE());
}

void ScrollManager::StopMoveItem() {
    if (moveRoutine)
        StopRoutine(moveRoutine);
    moveRoutine = {};
}

void ScrollManager::OnItemClick() {
    canMove = false;
    StopMoveItem();
}

void ScrollManager::OnEndDragItem() {
    // Set before the start, since the routine ends at once when canMove is false. OnPutItem is
    // handled here too.
    canMove = true;
    StartMoveItem();
}

void ScrollManager::MoveItem(float delta) {
    Engine::RectTransform* mask = maskTrans.Get();
    if (!mask)
        return;
    // All children get the same shift, so the gaps between them are kept.
    for (int i = 0; i < mask->ChildCount(); ++i) {
        Engine::Transform* child = mask->GetChild(i);
        Engine::Vector3 p = child->Position();
        p.y += delta;
        child->SetPosition(p);
    }
}

// After the reorder the item is last, so its upper neighbour is at ChildCount - 2. With the
// neighbour at y -300, heights 100 and 60 and spacing 10, it lands at -300 - 50 - 30 - 10 = -390.
// Half heights assume that positions refer to item centres.
void ScrollManager::SetItemAsLast(Engine::RectTransform& item) {
    item.SetAsLastSibling();
    Engine::Transform* mask = item.Parent();
    if (!mask || mask->ChildCount() < 2)
        return;
    Engine::RectTransform* p = Rect(mask->GetChild(mask->ChildCount() - 2));
    item.SetAnchoredPosition(
        {0, p->AnchoredPosition().y - p->Size().y * 0.5f - item.Size().y * 0.5f - spacing});
}

// Mirror of SetItemAsLast: the old first child is now at index 1 and the item goes above it. With
// that child at y 0 and the same sizes, it lands at 50 + 30 + 10 = 90.
void ScrollManager::SetItemAsFirst(Engine::RectTransform& item) {
    item.SetAsFirstSibling();
    Engine::Transform* mask = item.Parent();
    if (!mask || mask->ChildCount() < 2)
        return;
    Engine::RectTransform* n = Rect(mask->GetChild(1));
    item.SetAnchoredPosition(
        {0, n->AnchoredPosition().y + n->Size().y * 0.5f + item.Size().y * 0.5f + spacing});
}

// The item must already be a child of the mask, since its sibling index selects the neighbour
// above it.
void ScrollManager::AddItem(Engine::RectTransform& item) {
    Engine::RectTransform* mask = maskTrans.Get();
    if (!mask)
        return;
    if (mask->ChildCount() < 2) {
        Engine::Log::Info("Hello");
        item.SetAnchoredPosition({0, mask->Position().y + item.Size().y * 0.5f});
        return;
    }
    const int index = item.GetSiblingIndex();
    // The first child has no neighbour above, so it keeps its position.
    if (index < 1)
        return;
    Engine::RectTransform* p = Rect(mask->GetChild(index - 1));
    item.SetAnchoredPosition(
        {0, p->AnchoredPosition().y - p->Size().y * 0.5f - item.Size().y * 0.5f - spacing});
}
