#pragma once
// One coin of the drop pool. Dropped, it bobs where it fell; after a few seconds, or at once when the
// child touches it, it hops to the coin counter, reports the balance there and shrinks away, which
// frees it for the next drop. A touch while it flies does nothing.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"

class ItemCoin : public Engine::Component, public Engine::PointerDownHandler {
public:
    static constexpr float BobTime = 0.3f, BobDelayMin = 0.1f, BobDelayMax = 0.5f, BobRange = 1;
    static constexpr float TapScale = 1.5f, TapTime = 0.15f;
    static constexpr float JumpPower = 10, FlightTime = 0.35f, ShrinkTime = 0.2f;

    bool isMoveToPos = false;
    Engine::Ref<Engine::Transform> posMove;
    Engine::Tween::Handle tweenDelay_;
    Engine::Tween::Handle tweenIdle_;
    bool IsAssignTween = false;
    float startPosY = 0;

    static void Describe(Engine::Fields<ItemCoin>&) {}

    void AssignTween(Engine::Transform* posMove_, float DelayTime);
    void IdleAnim();
    void MoveToPos();
    void OnPointerDown(Engine::PointerEventData& e) override;

    std::string_view TypeName() const override { return "ItemCoin"; }

protected:
    void OnDestroy() override;

private:
    void Arrive();
    Engine::Tween::Handle tweenFlight, tweenScale;
    bool landed = false;
    Engine::Vector3 lastTarget; // where the counter was last seen, should it go away mid-flight
};
