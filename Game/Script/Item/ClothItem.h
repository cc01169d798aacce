#pragma once
// A wiping tool (a cloth, a sponge, a brush) that follows the finger inside the rectangle of its four
// limit markers. Touching it raises PickUpCloth and lifting the finger (or leaving it) DropCloth, which
// switch the scratch surface's input on and off. Passes over targetTrans are counted at most once a
// second; the swipeTotal-th counted pass stops the tool.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"

class ClothItem : public Engine::Component,
                  public Engine::DragHandler,
                  public Engine::PointerEnterHandler,
                  public Engine::PointerExitHandler {
public:
    static constexpr float SwipeRadius = 3.0f;   // a pass counts at this distance or closer
    static constexpr float SwipeCooldown = 1.0f; // real seconds between counted passes

    Engine::Ref<Engine::Transform> limitLeft, limitRight, limitUp, limitDown;
    Engine::Ref<Engine::Transform> targetTrans; // may be empty: no passes are counted
    bool canMove = true;
    bool canSwipe = true;
    bool canTouch = true;
    int swipeCount = 0;
    int swipeTotal = 5; // 0 turns counting off
    Engine::Tween::Handle tween;

    static void Describe(Engine::Fields<ClothItem>& f);

    void OnDrag(Engine::PointerEventData& e) override;
    void OnPointerEnter(Engine::PointerEventData& e) override;
    void OnPointerExit(Engine::PointerEventData& e) override;

    // Follows the pointer's last world point, keeps inside the limits and counts a pass.
    void MoveCloth();
    void CheckLimit();
    void ResetCloth();

    std::string_view TypeName() const override { return "ClothItem"; }

protected:
    void OnDestroy() override { tween.Kill(); }

private:
    Engine::Vector3 pointerWorld;
};
