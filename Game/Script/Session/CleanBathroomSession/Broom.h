#pragma once
// The floor tool of the bathroom: a broom that follows the finger inside its four limit markers.
// Touching it raises PickUpCloth and lifting the finger DropCloth, which switch the floor's scratch
// surface on and off. While it is swept a dust cloud puffs from its head with the sweeping sound,
// once a second until the finger leaves it. It counts no passes: the floor completes by itself.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"

class Broom : public Engine::Component,
              public Engine::DragHandler,
              public Engine::PointerEnterHandler,
              public Engine::PointerExitHandler {
public:
    static constexpr float DustRepeat = 1.0f; // real seconds between two puffs of a sweep

    Engine::Ref<Engine::Transform> limitLeft, limitRight, limitUp, limitDown;
    bool canMove = true;
    bool canTouch = true;
    Engine::Tween::Handle tween; // kept with the wiping tools' timers, killed with them
    Engine::Ref<Engine::Transform> head;
    Engine::Ref<Engine::ParticleSystem> dustEffect;
    bool isPlaying = false;
    Engine::Tween::Handle delayTween;

    static void Describe(Engine::Fields<Broom>& f);

    void OnDrag(Engine::PointerEventData& e) override;
    void OnPointerEnter(Engine::PointerEventData& e) override;
    void OnPointerExit(Engine::PointerEventData& e) override;

    // Follows the pointer's last world point, puffs dust, keeps inside the limits.
    void MoveCloth();
    void CheckLimit();
    void ResetCloth() { canMove = true; }

    std::string_view TypeName() const override { return "Broom"; }

protected:
    void OnDestroy() override;

private:
    void PlayDust();
    void StopDust();

    Engine::Vector3 pointerWorld;
};
