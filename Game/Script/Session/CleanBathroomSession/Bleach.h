#pragma once
// The bleach bottle. Dragged by the finger inside its limit markers; when its nozzle comes within
// reach of a marked spot that is not sprayed yet, it sprays that one spot (OnSprayBleach with the
// spot's index), squeezes its trigger and hisses. At most one spot is sprayed per drag frame.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"

#include <vector>

class SprayPos;

class Bleach : public Engine::Component, public Engine::DragHandler {
public:
    static constexpr float SprayRadius = 1.0f;    // the nozzle sprays a spot closer than this
    static constexpr float TriggerAngle = 20.0f;  // degrees the trigger turns while spraying
    static constexpr float TriggerSeconds = 0.5f; // one squeeze; it runs there and back

    Engine::Ref<Engine::Transform> limitLeft, limitRight, limitUp, limitDown;
    Engine::Ref<Engine::Transform> head;   // the nozzle
    Engine::Ref<Engine::Transform> handle; // the trigger
    std::vector<Engine::Ref<SprayPos>> sprayPos;
    bool canMove = true;
    int count = 0; // spots sprayed
    bool isSpraying = false;

    static void Describe(Engine::Fields<Bleach>& f);

    void OnDrag(Engine::PointerEventData& e) override;

    // Follows the pointer's last world point, sprays the first spot in reach, keeps inside the limits.
    void MoveBleach();
    void CheckLimit();
    void Spray();

    std::string_view TypeName() const override { return "Bleach"; }

protected:
    void OnDestroy() override { triggerTween.Kill(); }

private:
    Engine::Vector3 pointerWorld;
    Engine::Tween::Handle triggerTween;
};
