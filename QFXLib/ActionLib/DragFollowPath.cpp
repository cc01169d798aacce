/*
 * Lets a handle be dragged along a path cut into breakPoint steps, each an equal share of its
 * length. A drag event becomes a movement along the current step's straight line, accepted only if
 * it goes in the step's direction. Reaching the step's end snaps the handle there, raises the
 * progress and sets up the next step; only Reset goes back. Init must run first, as it finds the
 * trigger, attaches the pointer listeners and places the handle.
 */
#include "QFXLib/ActionLib/DragFollowPath.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "QFXLib/ActionLib/CustomPath.h"
#include "QFXLib/Common/Master.h"

#include <algorithm>
#include <cmath>

ENGINE_COMPONENT(QFX::ActionLib::DragFollowPath, "DragFollowPath");

namespace QFX::ActionLib {

namespace {
// A step's extent below this counts as none (a straight vertical or horizontal stretch).
constexpr float NoExtent = 1e-6f;
// How close to its stretch's end a step may start and still count as starting on the next stretch
// (measured lengths and fractions carry rounding).
constexpr float StretchEnd = 1e-4f;

// The test is strict and on one axis, so a drag with no movement on that axis is refused, as is
// any drag while the direction is None.
bool DirAllows(PointDir::DirOption dir, Engine::Vector3 drag) {
    switch (dir) {
    case PointDir::DirOption::Up:
        return drag.y > 0;
    case PointDir::DirOption::Down:
        return drag.y < 0;
    case PointDir::DirOption::Left:
        return drag.x < 0;
    case PointDir::DirOption::Right:
        return drag.x > 0;
    case PointDir::DirOption::None:
        break;
    }
    return false;
}
} // namespace

void DragFollowPath::Describe(Engine::Fields<DragFollowPath>& f) {
    f.Field("dragObject", &DragFollowPath::dragTransform);
    f.Field("movePath", &DragFollowPath::movePath);
    f.Field("breakPoint", &DragFollowPath::breakPoint);
}

void DragFollowPath::Init() {
    if (isInit)
        return;
    if (!dragObject && dragTransform)
        dragObject = dragTransform->GetGameObject()->GetOrAddComponent<Engine::EventTrigger>();
    Engine::EventTrigger* trigger = dragObject.Get();
    if (!trigger || !movePath) {
        Engine::Log::Error("[DragFollowPath] '" + gameObject->Path() + "': " +
                           (trigger ? "movePath" : "dragObject") + " is not set: nothing can be dragged");
        return;
    }
    // SetupStep divides by breakPoint, so it must be at least 1 before Reset runs.
    if (breakPoint < 1) {
        Engine::Log::Error("[DragFollowPath] '" + gameObject->Path() + "': breakPoint " +
                           std::to_string(breakPoint) + " is not a number of steps; using 1");
        breakPoint = 1;
    }
    isInit = true;
    Common::Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::PointerDown,
                                            Engine::MakeCallback(this, &DragFollowPath::OnPointerDown));
    Common::Master::AddEventTriggerListener(*trigger, Engine::EventTriggerType::Drag,
                                            Engine::MakeCallback(this, &DragFollowPath::OnDrag));
    Reset();
}

void DragFollowPath::Reset() {
    if (!movePath)
        return;
    currentPoint = 0;
    progress = 0;
    // Must come before the handle is placed, as it computes startPos.
    SetupStep();
    if (Engine::EventTrigger* trigger = dragObject.Get())
        trigger->GetTransform()->SetPosition(startPos);
}

void DragFollowPath::OnDestroy() {
    if (!isInit)
        return;
    if (Engine::EventTrigger* trigger = dragObject.Get()) {
        Common::Master::RemoveEventTriggerListener(
            *trigger, Engine::EventTriggerType::PointerDown,
            Engine::MakeCallback(this, &DragFollowPath::OnPointerDown));
        Common::Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::Drag,
                                                   Engine::MakeCallback(this, &DragFollowPath::OnDrag));
    }
    isInit = false;
}

void DragFollowPath::SetupStep() {
    const CustomPath* path = movePath.Get();
    if (!path)
        return;
    // With breakPoint 4 and currentPoint 1 the step runs from 0.25 to 0.5. After the last step
    // both fractions are 1 or more, so start and end fall together at the path's end.
    const float from = static_cast<float>(currentPoint) / static_cast<float>(breakPoint);
    const float to = static_cast<float>(currentPoint + 1) / static_cast<float>(breakPoint);
    auto [segment, delta] = path->GetInforPath(from);
    // A step that starts exactly where a stretch ends lies wholly on the next stretch, so it takes
    // that stretch's direction (else a path turning upwards would still ask for a drag to the right).
    if (delta >= 1 - StretchEnd && segment + 1 < path->SegmentCount())
        ++segment;
    // The mark sits on the point that begins the segment. Without one, or with None, the previous
    // direction stays in force.
    if (Engine::Transform* point = path->Point(segment))
        if (const PointDir* mark = point->GetGameObject()->GetComponent<PointDir>();
            mark && mark->Dir() != DirOption::None)
            currentDir = mark->Dir();
    startPos = path->GetPos(from);
    endPos = path->GetPos(to);
    currentMoveVt = endPos - startPos;
}

Engine::Vector3 DragFollowPath::PointerWorld(const Engine::PointerEventData& e) const {
    return {e.worldPosition.x, e.worldPosition.y, GetTransform()->Position().z};
}

void DragFollowPath::OnPointerDown(Engine::PointerEventData& e) {
    // Without this the first drag event would measure from where the last drag ended and make the
    // handle jump.
    lastPos = PointerWorld(e);
}

void DragFollowPath::OnDrag(Engine::PointerEventData& e) {
    const Engine::Vector3 now = PointerWorld(e);
    currentDragVt = now - lastPos;
    lastPos = now;
    Move();
}

Engine::Vector3 DragFollowPath::MoveAlongStep(Engine::Vector3 drag, Engine::Vector3 step, DirOption dir) {
    if (!DirAllows(dir, drag))
        return {};
    if (std::fabs(step.x) < NoExtent)
        return {0, drag.y, drag.z};
    if (std::fabs(step.y) < NoExtent)
        return {drag.x, 0, drag.z};
    // The checks above keep both components away from zero, so neither this division nor the one
    // by k below divides by zero.
    const float k = step.x / step.y;
    // A: the step's direction at the drag's length.
    float ay = std::sqrt((drag.x * drag.x + drag.y * drag.y) / (k * k + 1));
    if (step.y < 0)
        ay = -ay;
    const Engine::Vector3 a{k * ay, ay, drag.z};
    // B: one component of the drag, the other following the step's line.
    Engine::Vector3 b{0, 0, drag.z};
    if (dir == DirOption::Left || dir == DirOption::Right)
        b = {drag.x, drag.x / k, drag.z};
    else if (dir == DirOption::Up || dir == DirOption::Down)
        b = {k * drag.y, drag.y, drag.z};
    // Both lie on the line x = k * y, so the smaller x is the shorter move, never longer than the
    // drag. For drag (3, 4) on step (1, 1), A is about (3.54, 3.54); going right, B is (3, 3) and
    // wins; going up, B is (4, 4) and A wins.
    return std::fabs(b.x) > std::fabs(a.x) ? a : b;
}

void DragFollowPath::Move() {
    Engine::EventTrigger* trigger = dragObject.Get();
    if (!trigger)
        return;
    const Engine::Vector3 move = MoveAlongStep(currentDragVt, currentMoveVt, currentDir);
    if (move.x == 0 && move.y == 0)
        return;
    Engine::Transform* moved = trigger->GetTransform();
    // For a move of 1.5, a handle 2 from the end moves on, but with 1 left it snaps to the end
    // instead of overshooting.
    if (Engine::Vector3::Distance(moved->Position(), endPos) > move.Length()) {
        moved->SetPosition(moved->Position() + move);
        return;
    }
    // Past the last step a drag can still yield a move; this keeps it from counting another step.
    if (progress >= 1)
        return;
    // The step is reached: whatever is left of this drag is not carried into the next one.
    moved->SetPosition(endPos);
    ++currentPoint;
    progress = std::clamp(static_cast<float>(currentPoint) / static_cast<float>(breakPoint), 0.0f, 1.0f);
    if (OnProgress)
        OnProgress(progress);
    // Runs after the callback and reads currentPoint afresh, so a Reset made inside OnProgress
    // leaves the first step in force.
    SetupStep();
}

} // namespace QFX::ActionLib
