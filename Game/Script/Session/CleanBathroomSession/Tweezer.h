#pragma once
// The tweezers of the toilet game. Dragged by the finger inside their limit markers; with empty tips
// they pick up the first germ within reach, and with a germ in the tips they put it on the tray's
// next slot once the tips are right over the tray.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"

#include <vector>

class Tray;

class Tweezer : public Engine::Component, public Engine::DragHandler {
public:
    static constexpr float CatchRadius = 2.0f; // empty tips catch a germ closer than this
    static constexpr float DropRadius = 1.0f;  // full tips drop it when closer than this to the tray

    Engine::Ref<Engine::Transform> limitLeft, limitRight, limitUp, limitDown;
    Engine::Ref<Engine::Transform> head;                  // the tips
    std::vector<Engine::Ref<Engine::Transform>> bacteria; // the germs still to catch
    Engine::Ref<Tray> tray;
    bool canMove = true;
    bool canCatch = true; // the tips are empty

    static void Describe(Engine::Fields<Tweezer>& f);

    void OnDrag(Engine::PointerEventData& e) override;

    // Follows the pointer's last world point, catches or drops a germ, keeps inside the limits.
    void MoveTweezer();
    void CheckLimit();

    std::string_view TypeName() const override { return "Tweezer"; }

private:
    void Catch(Engine::Transform* tips);
    void Drop(Engine::Transform* tips);

    Engine::Vector3 pointerWorld;
};
