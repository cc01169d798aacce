#pragma once
// Drags an object along a CustomPath one step at a time: the path is cut into `breakPoint` steps,
// a drag moves the object only along the current step and only when it goes the way the stretch's
// PointDir allows, and a step reached is never given back. Each step ends exactly on the path.

#include "Engine/Core/Callback.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "QFXLib/ActionLib/PointDir.h"

#include <cstdint>

namespace QFX::ActionLib {

class CustomPath;

class DragFollowPath : public Engine::Component {
public:
    using DirOption = PointDir::DirOption;

    // Told the new progress after every completed step.
    Engine::Callback<float> OnProgress;

    Engine::Ref<Engine::EventTrigger> dragObject; // its object is the one that moves
    // Designer data names the dragged object; its trigger is the one on it (added when missing).
    Engine::Ref<Engine::Transform> dragTransform;
    Engine::Ref<CustomPath> movePath;
    std::int32_t breakPoint = 30;
    std::int32_t currentPoint = 0;
    DirOption currentDir = DirOption::None;
    Engine::Vector3 startPos, endPos, currentMoveVt;
    Engine::Vector3 lastPos, currentDragVt;
    float progress = 0;
    bool isInit = false;

    Engine::EventTrigger* DragObject() const { return dragObject.Get(); }
    CustomPath* MovePath() const { return movePath.Get(); }
    float Progress() const { return progress; }

    // Attaches the handlers (once) and puts the object at the path's start.
    void Init();
    // Back to the path's start, without attaching anything.
    void Reset();

    void OnPointerDown(Engine::PointerEventData& e);
    void OnDrag(Engine::PointerEventData& e);

    // The move a drag gives along a step, or (0, 0) when the drag goes the wrong way.
    static Engine::Vector3 MoveAlongStep(Engine::Vector3 drag, Engine::Vector3 step, DirOption dir);

    static void Describe(Engine::Fields<DragFollowPath>& f);
    std::string_view TypeName() const override { return "DragFollowPath"; }

protected:
    void OnDestroy() override;

private:
    void SetupStep();
    void Move();
    Engine::Vector3 PointerWorld(const Engine::PointerEventData& e) const;
};

} // namespace QFX::ActionLib
