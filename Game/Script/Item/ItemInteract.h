#pragma once
// An item the child drags onto its spot. Let go within 3 units of the spot it turns to the spot's
// rotation, hops onto it and stays there for good; let go elsewhere it hops back to where it started.
// While it waits to be dragged it may pulse now and then as a hint.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/Interface/ItemType.h"

class ItemInteract : public Engine::Component, public Engine::DragHandler, public Engine::EndDragHandler {
public:
    static constexpr float DropRadius = 3.0f; // landed only when strictly closer

    Engine::Ref<Engine::Transform> posToMove; // the spot: its world position and rotation
    ItemType itemType = ItemType::Object;
    Engine::Vector3 startPos;   // world position a failed drop returns to
    Engine::Vector3 startScale; // local scale the hint returns to
    bool isHolding = false;
    int siblingIndex = 0;
    bool canDrag = true;
    int id = 0;
    Engine::Tween::Handle tweenTut;

    static void Describe(Engine::Fields<ItemInteract>& f);

    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

    void SetStartPos();
    void SetMovePos(Engine::Transform* target) { posToMove = target; }
    // Starts the hint pulse after a random wait of 3 to 6 s; it repeats while the item can be dragged.
    void PlayTut();
    // Ends the hint and puts the scale back.
    void StopTut();

    std::string_view TypeName() const override { return "ItemInteract"; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Land(Engine::Transform* target);
    void GoBack();

    Engine::Tween::Handle moveTween, rotateTween, pulseTween;
};
