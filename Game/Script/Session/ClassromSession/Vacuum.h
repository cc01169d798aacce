#pragma once
// The floor tool of the classroom: a wiping tool like the cloth that follows the finger inside the
// rectangle of its limit markers, but sucks the dirt up under its nozzle (head), not under the finger.
// While the child pushes it, a dust cloud puffs from it with the vacuum sound, one effect length
// apart, until the finger leaves it.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"

class Vacuum : public Engine::Component,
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

    Engine::Ref<Engine::Transform> head; // the nozzle
    Engine::Ref<Engine::ParticleSystem> dustEffect;
    bool isPlaying = false;
    Engine::Tween::Handle delayTween;

    static void Describe(Engine::Fields<Vacuum>& f);

    void OnDrag(Engine::PointerEventData& e) override;
    void OnPointerEnter(Engine::PointerEventData& e) override;
    void OnPointerExit(Engine::PointerEventData& e) override;

    void MoveCloth();
    void CheckLimit();
    void ResetCloth();
    // Where the nozzle sits relative to the vacuum's own position, in world units.
    Engine::Vector3 GetOffset();

    std::string_view TypeName() const override { return "Vacuum"; }

protected:
    void OnDestroy() override;

private:
    void PlayDust();
    void StopDust();

    Engine::Vector3 pointerWorld;
};
