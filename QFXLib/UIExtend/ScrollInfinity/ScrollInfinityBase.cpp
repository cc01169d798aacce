/*
 * Holds what both list directions share: finding the parts, building the items, listening to the
 * viewport and running one scrolling routine. Setup must succeed before the rest has any effect,
 * since it fills in the mask, limit point and host. Presses stop the routine and releases restart
 * it, whether they arrive at the viewport here or at an item, which calls the same methods.
 * Derived classes supply placement, direction and recycling, and they talk to the items through
 * currentState, which also tells an item how to read a drag.
 */
#include "QFXLib/UIExtend/ScrollInfinity/ScrollInfinityBase.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Transform.h"
#include "QFXLib/Common/Master.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollItemBase.h"

#include <string>

namespace QFX::UIExtend {

using Common::Master;

// These strings are designer-data keys. The mask, limit point and event trigger are absent because
// Setup looks them up by name or adds them.
void ScrollInfinityBase::Describe(Engine::Fields<ScrollInfinityBase>& f) {
    f.Field("template", &ScrollInfinityBase::itemTemplate);
    f.Field("itemCount", &ScrollInfinityBase::itemCount);
    f.Field("spacing", &ScrollInfinityBase::spacing);
    f.Field("velocity", &ScrollInfinityBase::velocity);
    f.Field("isAutoMove", &ScrollInfinityBase::isAutoMove);
    f.Field("initAwake", &ScrollInfinityBase::initAwake);
}

void ScrollInfinityBase::OnCreate() {
    if (initAwake)
        Setup(itemCount, gameObject);
}

void ScrollInfinityBase::OnDestroy() {
    // The routine may run on another object's host; it must not outlive this list.
    StopAutoMove();
    RemoveViewportListeners();
}

void ScrollInfinityBase::Setup(int count, Engine::GameObject* host_) {
    Engine::Transform* self = GetTransform();
    // The names are matched as text, so the spelling "Litmit point" has to agree with the child
    // object's name in the scene.
    Engine::Transform* mask = Master::GetChildByName(self, "Mask");
    Engine::Transform* limit = Master::GetChildByName(self, "Litmit point");
    Engine::Transform* block = Master::GetChildByName(self, "Block");
    // Mask and limit point are required and must be UI rectangles, because they are cast without a
    // further check below. The block is optional.
    if (!mask || !mask->IsRect() || !limit || !limit->IsRect()) {
        Engine::Log::Error("[ScrollInfinity] '" + gameObject->Path() +
                           "': needs UI children named 'Mask' and " + "'Litmit point'" +
                           (mask ? "" : " (no Mask)") + (limit ? "" : " (no Litmit point)"));
        return;
    }
    maskTrans = static_cast<Engine::RectTransform*>(mask);
    litmitPoint = static_cast<Engine::RectTransform*>(limit);
    // The trigger sits on the mask, so the viewport can be dragged without the scene having to
    // provide one.
    eventTrigger = mask->GetGameObject()->GetOrAddComponent<Engine::EventTrigger>();
    if (block) {
        blockObj = block->GetGameObject();
        // The cover starts hidden; BlockInput shows it when input has to be held back.
        block->GetGameObject()->SetActive(false);
    }
    host = host_;
    currentState = State::None;
    itemCount = count;

    if (!itemTemplate) {
        Engine::Log::Error("[ScrollInfinity] '" + gameObject->Path() + "': no item template");
        return;
    }
    for (int i = 0; i < itemCount; ++i) {
        Engine::GameObject* object = Engine::ObjectLoader::Instantiate(*itemTemplate, mask);
        ScrollItemBase* item = object ? object->GetComponent<ScrollItemBase>() : nullptr;
        // The clone must carry a ScrollItemBase. On failure it is destroyed, items built before it
        // stay, and the list gets neither listeners nor automatic movement.
        if (!item) {
            Engine::Log::Error("[ScrollInfinity] '" + gameObject->Path() + "': the item template '" +
                               itemTemplate->name + "' has no list item component");
            if (object)
                Engine::GameObject::DestroyImmediate(object);
            return;
        }
        object->SetName(std::to_string(i));
        // Init comes before placement because it stores the item's rectangle and decides which
        // axis the item works on, while placement needs that rectangle for its size.
        item->Init(i, *this);
        if (i == 0)
            SetFirstPosition(*item);
        else
            SetItemAsLast(*item);
    }
    AddViewportListeners();
    PlayAutoMove();
}

void ScrollInfinityBase::AddViewportListeners() {
    Engine::EventTrigger* trigger = eventTrigger.Get();
    // Without a trigger the flag stays false, so a later call can still register; with it set, a
    // second call cannot double the callbacks.
    if (listening || !trigger)
        return;
    listening = true;
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown,
                                    Engine::MakeCallback(this, &ScrollInfinityBase::Callback_OnPointerDown));
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::Drag,
                                    Engine::MakeCallback(this, &ScrollInfinityBase::Callback_OnDrag));
    Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerUp,
                                    Engine::MakeCallback(this, &ScrollInfinityBase::Callback_OnPointerUp));
}

void ScrollInfinityBase::RemoveViewportListeners() {
    if (!listening)
        return;
    // Cleared even when the trigger has already gone, since then no registration is left to undo.
    listening = false;
    if (Engine::EventTrigger* trigger = eventTrigger.Get()) {
        Master::RemoveEventTriggerListener(
            *trigger, Engine::EventTriggerType::PointerDown,
            Engine::MakeCallback(this, &ScrollInfinityBase::Callback_OnPointerDown));
        Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::Drag,
                                           Engine::MakeCallback(this, &ScrollInfinityBase::Callback_OnDrag));
        Master::RemoveEventTriggerListener(
            *trigger, Engine::EventTriggerType::PointerUp,
            Engine::MakeCallback(this, &ScrollInfinityBase::Callback_OnPointerUp));
    }
}

// Can be called at any time, including twice for one release. The running routine is stopped
// first, so there is never a second one adding its own step each frame.
void ScrollInfinityBase::PlayAutoMove() {
    if (!isAutoMove)
        return;
    Engine::GameObject* h = host.Get();
    // An inactive host starts nothing, and the call is not remembered; scrolling resumes with the
    // next one.
    if (!h || !h->LiveAndActive())
        return;
    Engine::Transform* runner = h->GetTransform();
    if (autoMoveCorou)
        runner->StopRoutine(autoMoveCorou);
    autoMoveCorou = runner->StartRoutine(AutoMoveIE());
}

void ScrollInfinityBase::StopAutoMove() {
    if (!isAutoMove)
        return;
    // None is also what makes the next item drag decide afresh between scrolling and pulling out.
    currentState = State::None;
    if (Engine::GameObject* h = host.Get(); h && autoMoveCorou)
        h->GetTransform()->StopRoutine(autoMoveCorou);
    autoMoveCorou = {};
}

void ScrollInfinityBase::BlockInput(bool block) {
    // Does nothing for a list without a block object.
    if (Engine::GameObject* b = blockObj.Get()) {
        b->SetActive(block);
        if (block)
            b->GetTransform()->SetAsLastSibling(); // over the items, so it takes their presses
    }
}

Engine::RectTransform* ScrollInfinityBase::FirstChild() const {
    Engine::RectTransform* mask = maskTrans.Get();
    // Also null before Setup has found the mask.
    if (!mask || mask->ChildCount() == 0)
        return nullptr;
    return static_cast<Engine::RectTransform*>(mask->GetChild(0));
}

Engine::RectTransform* ScrollInfinityBase::LastChild() const {
    Engine::RectTransform* mask = maskTrans.Get();
    if (!mask || mask->ChildCount() == 0)
        return nullptr;
    return static_cast<Engine::RectTransform*>(mask->GetChild(mask->ChildCount() - 1));
}

// Works on world positions, the same space as the pointer steps, so items keep up with the finger
// even under a scaled parent. An item that has been pulled out is no longer a child of the mask
// and is not moved. Recycling is left to the caller.
void ScrollInfinityBase::MoveChildren(int axis, float delta) {
    Engine::RectTransform* mask = maskTrans.Get();
    if (!mask)
        return;
    for (int i = 0; i < mask->ChildCount(); ++i) {
        Engine::Transform* child = mask->GetChild(i);
        Engine::Vector3 p = child->Position();
        (axis == 1 ? p.y : p.x) += delta;
        child->SetPosition(p);
    }
}

float ScrollInfinityBase::Limit(int axis) const {
    Engine::RectTransform* limit = litmitPoint.Get();
    // Falls back to 0, the middle of the range that callers mirror around.
    if (!limit)
        return 0;
    const Engine::Vector2 p = limit->AnchoredPosition();
    return axis == 1 ? p.y : p.x;
}

void ScrollInfinityBase::Callback_OnPointerDown(Engine::PointerEventData& data) {
    StopAutoMove();
    lastPos = {data.worldPosition.x, data.worldPosition.y};
}

// Passes on the vertical step; the horizontal list overrides this to use x. The direction goes
// first so that recycling done within the move checks the right end.
void ScrollInfinityBase::Callback_OnDrag(Engine::PointerEventData& data) {
    const Engine::Vector2 now{data.worldPosition.x, data.worldPosition.y};
    const Engine::Vector2 moved{now.x - lastPos.x, now.y - lastPos.y};
    UpdateMoveDir(moved);
    MoveDelta(moved.y);
    lastPos = now;
}

void ScrollInfinityBase::Callback_OnPointerUp(Engine::PointerEventData&) {
    PlayAutoMove();
}

} // namespace QFX::UIExtend
