#pragma once
// An endless list: its items scroll by themselves, can be pushed along with a finger, and the item
// that leaves one edge is moved to the other, so the list never ends and never creates or destroys
// an item after set-up. The vertical and horizontal forms implement the placement and recycling.

#include "Engine/Content/Template.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Runtime/Routine.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"

#include <memory>
#include <string_view>

namespace QFX::UIExtend {

class ScrollItemBase;

class ScrollInfinityBase : public Engine::Component {
public:
    enum class State { MoveDefault = 0, MoveReverse = 1, Drag = 2, None = 3, Break = 4 };

    Engine::Ref<Engine::RectTransform> maskTrans;
    Engine::Ref<Engine::EventTrigger> eventTrigger;
    Engine::Ref<Engine::RectTransform> litmitPoint;
    Engine::Ref<Engine::GameObject> blockObj;
    std::shared_ptr<Engine::Template> itemTemplate; // "template" in the designer data
    int itemCount = 0;
    int spacing = 0;
    float velocity = 1;
    bool isAutoMove = true;
    bool initAwake = false;
    State currentState = State::None;
    Engine::Vector2 lastPos;
    Engine::Ref<Engine::GameObject> host;
    Engine::RoutineHandle autoMoveCorou;

    Engine::RectTransform* MaskTrans() const { return maskTrans.Get(); }
    State CurrentState() const { return currentState; }
    void SetCurrentState(State s) { currentState = s; }
    float Velocity() const { return velocity; }
    void SetVelocity(float v) { velocity = v; }

    // Builds the list with `count` items; `host_` runs the automatic scrolling. Once per list.
    void Setup(int count, Engine::GameObject* host_);
    void PlayAutoMove();
    void StopAutoMove();
    void BlockInput(bool block);
    // The first and last items in display order; null for an empty list.
    Engine::RectTransform* FirstChild() const;
    Engine::RectTransform* LastChild() const;

    virtual void MoveDelta(float delta) = 0;
    virtual void UpdateMoveDir(Engine::Vector2 currentVtDrag) = 0;
    virtual void Callback_OnPointerDown(Engine::PointerEventData& data);
    virtual void Callback_OnDrag(Engine::PointerEventData& data);
    virtual void Callback_OnPointerUp(Engine::PointerEventData& data);
    virtual void SetFirstPosition(ScrollItemBase& item) = 0;
    virtual Engine::Routine AutoMoveIE() = 0;
    virtual void UpdateChild() = 0;
    virtual void SetItemAsLast(ScrollItemBase& item) = 0;
    virtual void SetItemAsFirst(ScrollItemBase& item) = 0;

    static void Describe(Engine::Fields<ScrollInfinityBase>& f);

protected:
    void OnCreate() override;
    void OnDestroy() override;

    // Adds `delta` to one world axis (1 = y, 0 = x) of every item in the viewport.
    void MoveChildren(int axis, float delta);
    // Anchored position along `axis` of the limit point.
    float Limit(int axis) const;

private:
    void AddViewportListeners();
    void RemoveViewportListeners();
    bool listening = false;
};

} // namespace QFX::UIExtend
