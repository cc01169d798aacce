#pragma once
// The game's simple endless list: its items rise by themselves and the one that passes the upper
// limit goes to the bottom; it pauses while an item is carried and goes on when it is let go.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Runtime/Routine.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/RectTransform.h"

class ScrollManager : public Engine::Component {
public:
    enum class ScrollType { Vertical = 0, Horizontal = 1 };

    Engine::Ref<Engine::RectTransform> maskTrans;
    Engine::Ref<Engine::RectTransform> upperLimit, lowerLimit; // only the upper one recycles
    float velocity = 1;
    float spacing = 0;
    bool isAutoMove = true;
    ScrollType scrollType = ScrollType::Vertical;
    bool canMove = true;
    Engine::RoutineHandle moveRoutine;

    void StartMoveItem();
    void StopMoveItem();
    void MoveItem(float delta);
    void AddItem(Engine::RectTransform& item);
    void SetItemAsLast(Engine::RectTransform& item);
    void SetItemAsFirst(Engine::RectTransform& item);
    // Not built: the engine has no layout groups to read the gap from, so `spacing` stays the
    // designer's value.
    void OnChooseCategory() {}
    void OnItemClick();
    void OnEndDragItem();

    static void Describe(Engine::Fields<ScrollManager>& f);
    std::string_view TypeName() const override { return "ScrollManager"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    Engine::Routine MoveIE();
    bool listening = false;
};
