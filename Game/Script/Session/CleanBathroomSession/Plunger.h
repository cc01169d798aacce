#pragma once
// The plunger of the toilet game. A tap pushes it: the rubber cup squashes and the plunger dips and
// comes back up (0.7 s), and the toilet hears OnTouchPlunger. Taps during a push are ignored.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"

class Plunger : public Engine::Component, public Engine::PointerClickHandler {
public:
    static constexpr float PushSeconds = 0.35f; // down, and the same again back up
    static constexpr float PushDepth = 0.5f;
    static constexpr float CupSquash = 1.1f; // the cup's y scale at the bottom of a push

    Engine::Ref<Engine::Transform> head; // the rubber cup
    bool canClick = true;
    bool canMove = true;

    static void Describe(Engine::Fields<Plunger>& f);

    void OnPointerClick(Engine::PointerEventData& e) override;
    void Push();

    std::string_view TypeName() const override { return "Plunger"; }

protected:
    void OnDestroy() override;

private:
    Engine::Tween::Handle cupTween, moveTween;
};
