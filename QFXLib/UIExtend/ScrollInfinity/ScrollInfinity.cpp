/*
 * Runs a vertical list by shifting every child of the mask and moving those that pass a limit to
 * the opposite end. Setup clones the items, stacks them downwards, hooks up the pointer events and
 * starts the automatic routine. A press stops that routine, drags then push the items by the
 * finger's steps, and release starts it again. All of these paths meet in currentState, which
 * tells UpdateChild which end to recycle, and in the mask's sibling order, which must match the
 * order from top to bottom.
 */
#include "QFXLib/UIExtend/ScrollInfinity/ScrollInfinity.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Runtime/Time.h"
#include "QFXLib/Common/Master.h"

#include <cmath>
#include <string>

ENGINE_COMPONENT(QFX::UIExtend::ScrollInfinity, "ScrollInfinity");

namespace QFX::UIExtend {

using Common::Master;

namespace {
// Bounds the recycling loop in UpdateChild. Items of zero height with zero spacing, for example,
// land at the same y as their neighbour when moved, so they would stay past the limit and the loop
// would never end.
constexpr int MaxMovesPerUpdate = 4096;
Engine::RectTransform* Rect(Engine::Transform* t) {
    return static_cast<Engine::RectTransform*>(t);
}
} // namespace

// The quoted names are the keys of the designer data and must keep its spelling. The member behind
// "template" has another name because that word is reserved in C++. State that exists only at run
// time, such as host and currentState, is not listed.
void ScrollInfinity::Describe(Engine::Fields<ScrollInfinity>& f) {
    f.Field("maskTrans", &ScrollInfinity::maskTrans);
    f.Field("litmitPoint", &ScrollInfinity::litmitPoint);
    f.Field("eventTrigger", &ScrollInfinity::eventTrigger);
    f.Field("template", &ScrollInfinity::itemTemplate);
    f.Field("itemCount", &ScrollInfinity::itemCount);
    f.Field("spacing", &ScrollInfinity::spacing);
    f.Field("velocity", &ScrollInfinity::velocity);
    f.Field("isAutoMove", &ScrollInfinity::isAutoMove);
    f.Field("initAwake", &ScrollInfinity::initAwake);
}

void ScrollInfinity::OnCreate() {
    if (initAwake)
        Setup(itemCount, gameObject);
}

void ScrollInfinity::OnDestroy() {
    // The routine may be running on a different host object, so it is stopped explicitly before
    // this list goes away.
    StopAutoMove();
    // The trigger may already be gone, hence the fresh look-up. The callbacks are built from the
    // same object and methods as in Setup, so that they match the ones added there.
    if (Engine::EventTrigger* trigger = eventTrigger.Get(); trigger && listening) {
        Master::RemoveEventTriggerListener(
            *trigger, Engine::EventTriggerType::PointerDown,
            Engine::MakeCallback(this, &ScrollInfinity::Callback_OnPointerDown));
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::Drag,
                                           Engine::MakeCallback(this, &ScrollInfinity::Callback_OnDrag));
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::PointerUp,
                                           Engine::MakeCallback(this, &ScrollInfinity::Callback_OnPointerUp));
    }
    listening = false;
}

void ScrollInfinity::Setup(int count, Engine::GameObject* host_) {
    Engine::RectTransform* mask = maskTrans.Get();
    // All three references are required. Nothing has been changed at this point, so a failed call
    // leaves the list as it was, and the message names each one that is missing.
    if (!mask || !litmitPoint || !itemTemplate) {
        Engine::Log::Error("[ScrollInfinity] '" + gameObject->Path() +
                           "': not set:" + (mask ? "" : " maskTrans") + (litmitPoint ? "" : " litmitPoint") +
                           (itemTemplate ? "" : " template"));
        return;
    }
    host = host_;
    currentState = State::None;
    itemCount = count;
    for (int i = 0; i < itemCount; ++i) {
        Engine::GameObject* object = Engine::ObjectLoader::Instantiate(*itemTemplate, mask);
        // A bad clone ends the set-up: it is destroyed so that it does not stay among the mask's
        // children, and neither the listeners nor the automatic movement are started. A count of 0
        // or less skips the loop and still reaches both.
        if (!object || !object->GetTransform()->IsRect()) {
            Engine::Log::Error("[ScrollInfinity] '" + gameObject->Path() + "': the item template '" +
                               itemTemplate->name + "' is not a UI object");
            if (object)
                Engine::GameObject::DestroyImmediate(object);
            return;
        }
        object->SetName(std::to_string(i));
        Engine::RectTransform* r = object->GetRectTransform();
        // Only the first item is placed against the mask; the others hang off the one before. With
        // a mask 400 high, items 100 high and spacing 10, the centres are at 140, 30, -80 and so
        // on.
        if (i == 0)
            SetFirstPosition(*r);
        else
            SetItemAsLast(*r);
    }
    // The flag keeps a repeated call from adding the same callbacks twice, which would handle each
    // drag event twice.
    if (Engine::EventTrigger* trigger = eventTrigger.Get(); trigger && !listening) {
        listening = true;
        Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown,
                                        Engine::MakeCallback(this, &ScrollInfinity::Callback_OnPointerDown));
        Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::Drag,
                                        Engine::MakeCallback(this, &ScrollInfinity::Callback_OnDrag));
        Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerUp,
                                        Engine::MakeCallback(this, &ScrollInfinity::Callback_OnPointerUp));
    }
    PlayAutoMove();
}

// Shifts the items in world space and does not recycle; callers follow it with UpdateChild or
// UpdateMoveDir, or a gap would open at the trailing end.
void ScrollInfinity::Move(float deltaY) {
    Engine::RectTransform* mask = maskTrans.Get();
    if (!mask)
        return;
    for (int i = 0; i < mask->ChildCount(); ++i) {
        Engine::Transform* child = mask->GetChild(i);
        Engine::Vector3 p = child->Position();
        p.y += deltaY;
        child->SetPosition(p);
    }
}

void ScrollInfinity::UpdateMoveDir(Engine::Vector2 v) {
    // A step of exactly 0 counts as upward.
    currentState = v.y < 0 ? State::MoveDown : State::MoveUp;
    UpdateChild();
}

void ScrollInfinity::UpdateChild() {
    Engine::RectTransform* mask = maskTrans.Get();
    Engine::RectTransform* limit = litmitPoint.Get();
    // With fewer than two items there is no neighbour to place a recycled one against.
    if (!mask || !limit || mask->ChildCount() < 2)
        return;
    // The limit is compared with item centres and mirrored for the bottom end. With l = 250,
    // moving up recycles a first item above 250, and moving down a last item below -250.
    const float l = limit->AnchoredPosition().y;
    for (int moves = 0; moves < MaxMovesPerUpdate; ++moves) {
        if (currentState == State::MoveUp) {
            Engine::RectTransform* first = Rect(mask->GetChild(0));
            if (first->AnchoredPosition().y <= l)
                return;
            // The loop then looks at the new first item, so a long step that carried several items
            // past the limit is settled in one call.
            SetItemAsLast(*first);
        } else if (currentState == State::MoveDown) {
            Engine::RectTransform* last = Rect(mask->GetChild(mask->ChildCount() - 1));
            if (last->AnchoredPosition().y >= -l)
                return;
            SetItemAsFirst(*last);
        } else {
            return;
        }
    }
}

void ScrollInfinity::SetFirstPosition(Engine::RectTransform& item) {
    if (Engine::RectTransform* mask = maskTrans.Get())
        item.SetAnchoredPosition(
            {0, mask->Size().y * 0.5f - item.Size().y * 0.5f - static_cast<float>(spacing)});
}

void ScrollInfinity::SetItemAsLast(Engine::RectTransform& item) {
    item.SetAsLastSibling();
    Engine::Transform* mask = item.Parent();
    if (!mask || mask->ChildCount() < 2)
        return SetFirstPosition(item);
    // The item has just become last, so the second from the end is the one above it; y falls
    // towards the end of the list.
    Engine::RectTransform* p = Rect(mask->GetChild(mask->ChildCount() - 2));
    item.SetAnchoredPosition({0, p->AnchoredPosition().y - p->Size().y * 0.5f - item.Size().y * 0.5f -
                                     static_cast<float>(spacing)});
}

void ScrollInfinity::SetItemAsFirst(Engine::RectTransform& item) {
    item.SetAsFirstSibling();
    Engine::Transform* mask = item.Parent();
    if (!mask || mask->ChildCount() < 2)
        return SetFirstPosition(item);
    // Index 1 holds the former first item, and this one is stacked on top of it.
    Engine::RectTransform* n = Rect(mask->GetChild(1));
    item.SetAnchoredPosition({0, n->AnchoredPosition().y + n->Size().y * 0.5f + item.Size().y * 0.5f +
                                     static_cast<float>(spacing)});
}

Engine::Routine ScrollInfinity::AutoMoveIE() {
    for (;;) {
        const float d = velocity * Engine::Time::DeltaTime();
        Move(d);
        // Sets the direction after the move and recycles with it. Since StopAutoMove leaves the
        // state at None, this is also what gets recycling going again after a restart.
        UpdateMoveDir({0, d});
        co_await Engine::WaitFrame{};
    }
}

void ScrollInfinity::PlayAutoMove() {
    if (!isAutoMove)
        return;
    Engine::GameObject* h = host.Get();
    // A missing or inactive host means no movement for now; the next release tries again.
    if (!h || !h->LiveAndActive())
        return;
    // One routine at a time: a second one beside it would double the speed at every release.
    if (autoMoveCorou)
        h->GetTransform()->StopRoutine(autoMoveCorou);
    autoMoveCorou = h->GetTransform()->StartRoutine(AutoMoveIE());
}

void ScrollInfinity::StopAutoMove() {
    if (!isAutoMove)
        return;
    // With None, UpdateChild leaves the items alone until a new direction is set.
    currentState = State::None;
    if (Engine::GameObject* h = host.Get(); h && autoMoveCorou)
        h->GetTransform()->StopRoutine(autoMoveCorou);
    autoMoveCorou = {};
}

ScrollInfinity::State ScrollInfinity::DetectFirstAction(Engine::Vector2 v) const {
    if (std::abs(v.x) > 0.5f)
        return State::Drag;
    if (std::abs(v.y) > 0.5f)
        return v.y > 0 ? State::MoveUp : State::MoveDown;
    return State::None;
}

bool ScrollInfinity::CheckBreak(Engine::Vector2 v) const {
    return std::abs(v.x) > 2;
}

void ScrollInfinity::Callback_OnPointerDown(Engine::PointerEventData& data) {
    StopAutoMove();
    // Gives the first drag event a starting point; without it the list would jump by the distance
    // from wherever the previous gesture ended.
    lastPos = {data.worldPosition.x, data.worldPosition.y};
}

void ScrollInfinity::Callback_OnDrag(Engine::PointerEventData& data) {
    const Engine::Vector2 now{data.worldPosition.x, data.worldPosition.y};
    const Engine::Vector2 moved{now.x - lastPos.x, now.y - lastPos.y};
    // The direction must be known before the final UpdateChild, which picks the end to recycle by
    // it. Steps are taken between successive events: y going 2, 5, 4 gives +3 (up), then -1
    // (down).
    UpdateMoveDir(moved);
    Move(moved.y);
    UpdateChild();
    lastPos = now;
}

void ScrollInfinity::Callback_OnPointerUp(Engine::PointerEventData&) {
    PlayAutoMove();
}

} // namespace QFX::UIExtend
