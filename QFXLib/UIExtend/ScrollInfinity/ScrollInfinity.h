#pragma once
// The older endless list, vertical only: its viewport, limit point and pointer-event table are set
// in the scene, and its items are plain UI objects whose rectangles come from the item template.
// It has no block cover and no pull-out; a finger on the viewport pushes it along.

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

namespace QFX::UIExtend {

class ScrollInfinity : public Engine::Component {
public:
    enum class State { MoveUp = 0, MoveDown = 1, Drag = 2, None = 3, Break = 4 };

    Engine::Ref<Engine::RectTransform> maskTrans;
    Engine::Ref<Engine::RectTransform> litmitPoint;
    Engine::Ref<Engine::EventTrigger> eventTrigger;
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

    void Setup(int count, Engine::GameObject* host_);
    void Move(float deltaY);
    void UpdateMoveDir(Engine::Vector2 currentVtDrag);
    void UpdateChild();
    void SetFirstPosition(Engine::RectTransform& item);
    void SetItemAsLast(Engine::RectTransform& item);
    void SetItemAsFirst(Engine::RectTransform& item);
    void PlayAutoMove();
    void StopAutoMove();
    State DetectFirstAction(Engine::Vector2 v) const;
    bool CheckBreak(Engine::Vector2 v) const;

    void Callback_OnPointerDown(Engine::PointerEventData& data);
    void Callback_OnDrag(Engine::PointerEventData& data);
    void Callback_OnPointerUp(Engine::PointerEventData& data);

    static void Describe(Engine::Fields<ScrollInfinity>& f);
    std::string_view TypeName() const override { return "ScrollInfinity"; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Engine::Routine AutoMoveIE();
    bool listening = false;
};

} // namespace QFX::UIExtend
