#pragma once
// One item of an endless list. A gesture along the list scrolls it; a sideways gesture (when the
// item may be pulled out) lifts the item out of the viewport so it follows the finger, and on release
// it goes back to its old place, or stays out, with the list blocked, until Continue().

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/RectTransform.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollInfinityBase.h"

namespace QFX::UIExtend {

class ScrollItemBase : public Engine::Component {
public:
    using State = ScrollInfinityBase::State;
    static constexpr float deltaDetectDir = 0.5f;
    static constexpr float deltaBreak = 2.0f;

    Engine::Ref<Engine::EventTrigger> eventTrigger;
    bool canBePulledOut = true;
    bool returnAfterUnselect = true;
    Engine::Ref<Engine::RectTransform> rectTrans;
    int order = 0;
    Engine::Ref<ScrollInfinityBase> scrollInfinity;
    int lastSibling = 0;
    Engine::Vector3 startDragPos;
    Engine::Vector3 firstTouchPos, lastTouchPos;
    Engine::Vector3 deltaVt;
    bool isInit = false, isVertical = false, isAddListener = false;
    // Out of the viewport, following its finger (or held where it was let go). Kept per item, not in
    // the list's state, so a second finger on the same list cannot take the gesture over.
    bool isOut = false;
    // A press of this item's gesture has come and its release not yet. A drag that began on a
    // button lying on the item reaches the item without the press and ends without the release.
    bool gestureOpen = false;

    Engine::EventTrigger* EventTrigger() const { return eventTrigger.Get(); }
    Engine::RectTransform* RectTrans() const { return rectTrans.Get(); }
    int Order() const { return order; }
    Engine::Vector3 StartDragPos() const { return startDragPos; }
    ScrollInfinityBase* List() const { return scrollInfinity.Get(); }

    void Init(int order_, ScrollInfinityBase& list);
    void AddEventTriggerListener();
    void RemoveEventTriggerListener();
    // Gives back an item that was let go outside the list and held there.
    void Continue();
    void SetItemBackToScroll();
    // The first direction of a gesture that moved by `v` since the press.
    State DetectFirstAction(Engine::Vector2 v) const;
    bool CheckBreak(Engine::Vector2 v) const;

    virtual void Setup(int order_) = 0;
    virtual void OnStartDragOut() {}
    virtual void OnDragOut() {}

    static void Describe(Engine::Fields<ScrollItemBase>& f);

protected:
    void OnDestroy() override { RemoveEventTriggerListener(); }

    void OnItemPointerDown(Engine::PointerEventData& e);
    void OnItemDrag(Engine::PointerEventData& e);
    void OnItemPointerUp(Engine::PointerEventData& e);
    void OnItemEndDrag(Engine::PointerEventData& e);

private:
    // Where in the viewport the item fits again: the gap nearest its old place, else an end.
    void PutIntoFreePlace(Engine::RectTransform& mask);
    float Sideways(Engine::Vector2 v) const { return isVertical ? v.x : v.y; }
    float Along(Engine::Vector2 v) const { return isVertical ? v.y : v.x; }
};

} // namespace QFX::UIExtend
