#pragma once
// The lighter twin of ItemInteract: an item dragged onto its spot whose shadow (or outline) hides
// while it is carried. It lands within 4 units, plays no sounds and has no hint; its shadow comes
// back only when the item goes back to its start.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"

class ItemInteractShadow : public Engine::Component,
                           public Engine::DragHandler,
                           public Engine::EndDragHandler {
public:
    static constexpr float DropRadius = 4.0f; // landed only when strictly closer

    Engine::Ref<Engine::Transform> posToMove;
    Engine::Vector3 startPos;
    bool isHolding = false;
    int siblingIndex = 0;
    bool canDrag = true;
    int id = 0;
    Engine::Ref<Engine::GameObject> shadow; // hidden while the item is carried

    static void Describe(Engine::Fields<ItemInteractShadow>& f);

    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;
    void SetStartPos();

    std::string_view TypeName() const override { return "ItemInteractShadow"; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Engine::Tween::Handle moveTween, rotateTween, pulseTween;
};
