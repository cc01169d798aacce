/*
 * Turns the pointer events on one list item into either scrolling the whole list or pulling the
 * item out of it. A press stops the list and records the starting points; drags are then read
 * according to the list's currentState until one direction has won. Moving along the list is
 * passed on to the list, while moving across it reparents the item so that it follows the finger.
 * On release the item returns at once or waits for Continue, and PutIntoFreePlace finds it a slot
 * in a list that may have moved on meanwhile.
 */
#include "QFXLib/UIExtend/ScrollInfinity/ScrollItemBase.h"

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "QFXLib/Common/Master.h"
#include "QFXLib/UIExtend/ScrollInfinity/VerticalScrollInfinity.h"

#include <cmath>
#include <limits>

namespace QFX::UIExtend {

using Common::Master;

void ScrollItemBase::Describe(Engine::Fields<ScrollItemBase>& f) {
    f.Field("eventTrigger", &ScrollItemBase::eventTrigger);
    f.Field("canBePulledOut", &ScrollItemBase::canBePulledOut);
    f.Field("returnAfterUnselect", &ScrollItemBase::returnAfterUnselect);
}

void ScrollItemBase::Init(int order_, ScrollInfinityBase& list) {
    // Only the first call counts, so an item stays with the list and order it was first given.
    if (isInit)
        return;
    isInit = true;
    scrollInfinity = &list;
    order = order_;
    // Any list that is not a VerticalScrollInfinity is treated as horizontal.
    isVertical = dynamic_cast<VerticalScrollInfinity*>(&list) != nullptr;
    rectTrans = GetRectTransform();
    // A trigger set in the designer data is kept; otherwise the item uses one on its own object.
    if (!eventTrigger)
        eventTrigger = gameObject->GetOrAddComponent<Engine::EventTrigger>();
    Setup(order);
    AddEventTriggerListener();
}

void ScrollItemBase::AddEventTriggerListener() {
    Engine::EventTrigger* trigger = eventTrigger.Get();
    if (isAddListener || !trigger)
        return;
    isAddListener = true;
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown,
                                    Engine::MakeCallback(this, &ScrollItemBase::OnItemPointerDown));
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::Drag,
                                    Engine::MakeCallback(this, &ScrollItemBase::OnItemDrag));
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerUp,
                                    Engine::MakeCallback(this, &ScrollItemBase::OnItemPointerUp));
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::EndDrag,
                                    Engine::MakeCallback(this, &ScrollItemBase::OnItemEndDrag));
}

// The callbacks are rebuilt from the same object and methods as when added. The flag is cleared
// even if the trigger no longer exists.
void ScrollItemBase::RemoveEventTriggerListener() {
    if (!isAddListener)
        return;
    isAddListener = false;
    if (Engine::EventTrigger* trigger = eventTrigger.Get()) {
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown,
                                           Engine::MakeCallback(this, &ScrollItemBase::OnItemPointerDown));
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::Drag,
                                           Engine::MakeCallback(this, &ScrollItemBase::OnItemDrag));
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::PointerUp,
                                           Engine::MakeCallback(this, &ScrollItemBase::OnItemPointerUp));
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::EndDrag,
                                           Engine::MakeCallback(this, &ScrollItemBase::OnItemEndDrag));
    }
}

ScrollItemBase::State ScrollItemBase::DetectFirstAction(Engine::Vector2 v) const {
    // An item that cannot be pulled out scrolls from the first event on, with no threshold, and
    // never yields Drag or None.
    if (!canBePulledOut) {
        if (isVertical)
            return v.y >= 0 ? State::MoveDefault : State::MoveReverse;
        return v.x < 0 ? State::MoveDefault : State::MoveReverse;
    }
    // Sideways is tested first, so a diagonal move beyond the threshold on both axes pulls the
    // item out rather than scrolling.
    if (std::abs(Sideways(v)) > deltaDetectDir)
        return State::Drag;
    if (std::abs(Along(v)) > deltaDetectDir) {
        if (isVertical)
            return v.y >= 0 ? State::MoveDefault : State::MoveReverse;
        return v.x < 0 ? State::MoveDefault : State::MoveReverse;
    }
    // Too short to tell. The caller measures from the first touch, so a slow movement adds up over
    // several events until it passes the threshold.
    return State::None;
}

// Once scrolling, a finger that strays too far across the list ends the gesture's effect. It never
// applies to items that cannot be pulled out.
bool ScrollItemBase::CheckBreak(Engine::Vector2 v) const {
    return canBePulledOut && std::abs(Sideways(v)) > deltaBreak;
}

void ScrollItemBase::OnItemPointerDown(Engine::PointerEventData& e) {
    ScrollInfinityBase* list = List();
    if (!list)
        return;
    list->StopAutoMove();
    gestureOpen = true;
    const Engine::Vector3 at = GetTransform()->Position();
    // Two points are kept: the first touch decides direction and break, the last one gives the
    // step from event to event.
    firstTouchPos = lastTouchPos = {e.worldPosition.x, e.worldPosition.y, at.z};
    // Remembers where on the item it was gripped, so it does not jump to centre on the finger.
    // Item at (5, 3), finger at (4, 1): the offset is (1, 2), and a finger at (6, 1) puts the item
    // at (7, 3).
    deltaVt = {at.x - e.worldPosition.x, at.y - e.worldPosition.y, 0};
}

void ScrollItemBase::OnItemDrag(Engine::PointerEventData& e) {
    ScrollInfinityBase* list = List();
    if (!list)
        return;
    // A drag can arrive with no press recorded; it then opens the gesture itself, so the starting
    // points are never left over from an earlier one.
    if (!gestureOpen)
        OnItemPointerDown(e);
    Engine::Transform* t = GetTransform();
    const Engine::Vector3 prev = lastTouchPos;
    lastTouchPos = {e.worldPosition.x, e.worldPosition.y, t->Position().z};
    // Once out, the item ignores the list's state. OnDragOut runs before the move, so it finds the
    // item where the previous event left it.
    if (isOut) {
        OnDragOut();
        t->SetPosition({lastTouchPos.x + deltaVt.x, lastTouchPos.y + deltaVt.y, t->Position().z});
        return;
    }
    const Engine::Vector2 fromFirst{lastTouchPos.x - firstTouchPos.x, lastTouchPos.y - firstTouchPos.y};
    switch (list->CurrentState()) {
    case State::Break:
        // The rest of the gesture is ignored until the list's state is reset.
        return;
    case State::MoveDefault:
    case State::MoveReverse: {
        if (CheckBreak(fromFirst)) {
            list->SetCurrentState(State::Break);
            return;
        }
        const Engine::Vector2 step{lastTouchPos.x - prev.x, lastTouchPos.y - prev.y};
        // Direction before movement, so that recycling during the move looks at the right end.
        // Only the part of the step along the list is applied.
        list->UpdateMoveDir(step);
        list->MoveDelta(Along(step));
        return;
    }
    case State::None:
    case State::Drag: // another item of the list is out; this finger's gesture starts fresh
        break;
    }
    const State first = DetectFirstAction(fromFirst);
    list->SetCurrentState(first);
    // The event that settles the direction does not scroll yet; the next one continues from its
    // position.
    if (first != State::Drag)
        return;
    OnStartDragOut();
    // Index and position are taken before reparenting, as both describe the item's place among the
    // mask's children.
    lastSibling = t->GetSiblingIndex();
    startDragPos = t->Position();
    // Leaving the mask takes the item out of the list's shifting and recycling, which go through
    // the mask's children.
    t->SetParent(list->GetTransform(), true);
    isOut = true;
}

void ScrollItemBase::OnItemEndDrag(Engine::PointerEventData& e) {
    // A gesture may end with both a pointer-up and an end-drag event. Whichever comes first closes
    // it, so the release work is not done twice.
    if (gestureOpen)
        OnItemPointerUp(e);
}

void ScrollItemBase::OnItemPointerUp(Engine::PointerEventData&) {
    gestureOpen = false;
    ScrollInfinityBase* list = List();
    if (!list)
        return;
    if (!isOut) {
        list->PlayAutoMove();
        return;
    }
    if (returnAfterUnselect) {
        SetItemBackToScroll();
        return;
    }
    // The item stays out: the cover blocks the list and the trigger is off, so nothing moves until
    // Continue is called.
    list->BlockInput(true);
    if (Engine::EventTrigger* trigger = eventTrigger.Get())
        trigger->SetEnabled(false);
}

void ScrollItemBase::Continue() {
    // Items that return by themselves are already back, so this is only for those left waiting.
    if (returnAfterUnselect)
        return;
    if (ScrollInfinityBase* list = List())
        list->BlockInput(false);
    if (Engine::EventTrigger* trigger = eventTrigger.Get())
        trigger->SetEnabled(true);
    SetItemBackToScroll();
}

void ScrollItemBase::SetItemBackToScroll() {
    ScrollInfinityBase* list = List();
    Engine::RectTransform* mask = list ? list->MaskTrans() : nullptr;
    if (!mask)
        return;
    Engine::Transform* t = GetTransform();
    if (isOut) {
        // The item has to be under the mask again first, because the search compares anchored
        // positions of siblings and the fallbacks place it through its parent.
        t->SetParent(mask, true);
        isOut = false;
        PutIntoFreePlace(*mask);
    }
    // Also reached when the item was not out, in which case the call just resumes scrolling.
    list->PlayAutoMove();
}

void ScrollItemBase::PutIntoFreePlace(Engine::RectTransform& mask) {
    // The rest of the list may have scrolled and recycled while this item was out, so its old
    // position can now hold another item. It goes into the gap it left (wherever that has moved),
    // or, when recycling closed that gap, onto an end of the list.
    ScrollInfinityBase& list = *List();
    Engine::RectTransform& me = *RectTrans();
    const int axis = isVertical ? 1 : 0;
    const float dir = isVertical ? -1.0f : 1.0f; // from the first item towards the last
    const float gap = static_cast<float>(list.spacing);
    auto along = [axis](const Engine::RectTransform& r) {
        return axis == 1 ? r.AnchoredPosition().y : r.AnchoredPosition().x;
    };
    auto size = [axis](const Engine::RectTransform& r) { return axis == 1 ? r.Size().y : r.Size().x; };
    auto place = [&](float c) {
        me.SetAnchoredPosition(axis == 1 ? Engine::Vector2{0, c} : Engine::Vector2{c, 0});
    };

    // Moved to the end so that the other items fill indices 0 to others - 1 without a break.
    me.SetAsLastSibling();
    const int others = mask.ChildCount() - 1;
    // Setting the old world position and reading it back converts it into the mask's anchored
    // coordinates, which the candidates below are measured in.
    me.SetPosition(startDragPos);
    const float oldPlace = along(me);
    int bestIndex = -1;
    float bestCentre = 0, bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i + 1 < others; ++i) {
        auto& a = *static_cast<Engine::RectTransform*>(mask.GetChild(i));
        auto& b = *static_cast<Engine::RectTransform*>(mask.GetChild(i + 1));
        // Room between two neighbours beyond their normal spacing. With sizes of 100 and spacing
        // 10, neighbours at 140 and 30 give 110 - 50 - 50 - 10 = 0, while 140 and -80 give 110,
        // which is just what an item plus one spacing needs.
        const float free = std::abs(along(b) - along(a)) - size(a) * 0.5f - size(b) * 0.5f - gap;
        // The 0.01 absorbs rounding from the many small moves, which could otherwise make an exact
        // gap look too short.
        if (free + 0.01f < size(me) + gap)
            continue;
        // Right behind a, one spacing away: vertically from 140 that is 140 - (50 + 50 + 10) = 30.
        // If several gaps fit, the one nearest the old place wins.
        const float centre = along(a) + dir * (size(a) * 0.5f + size(me) * 0.5f + gap);
        if (std::abs(centre - oldPlace) < bestDistance) {
            bestDistance = std::abs(centre - oldPlace);
            bestIndex = i + 1;
            bestCentre = centre;
        }
    }
    if (bestIndex >= 0) {
        // Index i + 1 puts the item between the two neighbours, keeping sibling order equal to
        // display order, which recycling depends on.
        me.SetSiblingIndex(bestIndex);
        place(bestCentre);
    } else if (lastSibling == 0) {
        list.SetItemAsFirst(*this);
    } else {
        list.SetItemAsLast(*this);
    }
}

} // namespace QFX::UIExtend
