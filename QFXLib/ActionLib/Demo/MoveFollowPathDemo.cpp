/*
 * Moves a marker along a path, either one stop per click or as a run of short tweens in which each
 * starts the next on completion. Both ways share the index and the one tween handle, so stepping
 * or starting over first kills the running tween. The buttons are wired only once path and marker
 * are known to be set.
 */
#include "QFXLib/ActionLib/Demo/MoveFollowPathDemo.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Ease.h"
#include "QFXLib/ActionLib/CustomPath.h"
#include "QFXLib/Common/Master.h"
#include "QFXLib/Common/TweenManager.h"

ENGINE_COMPONENT(QFX::ActionLib::MoveFollowPathDemo, "MoveFollowPathDemo");

namespace QFX::ActionLib {

void MoveFollowPathDemo::Describe(Engine::Fields<MoveFollowPathDemo>& f) {
    f.Field("path", &MoveFollowPathDemo::path);
    f.Field("marker", &MoveFollowPathDemo::marker);
    f.Field("pathLine", &MoveFollowPathDemo::pathLine);
    f.Field("stepButton", &MoveFollowPathDemo::stepButton);
    f.Field("moveButton", &MoveFollowPathDemo::moveButton);
    f.Field("stopButton", &MoveFollowPathDemo::stopButton);
}

void MoveFollowPathDemo::OnStart() {
    if (!path || !marker) {
        Engine::Log::Error("[MoveFollowPathDemo] '" + gameObject->Path() + "': path or marker is not set");
        return;
    }
    marker->SetPosition(path->GetPos(0.0f));
    if (Engine::LineRenderer* line = pathLine.Get())
        line->SetPositions(path->Sample(PathLinePoints));
    Wire(true);
}

void MoveFollowPathDemo::OnDestroy() {
    // Killed first, since its completion handler captures this and would start another move.
    tween.Kill();
    Wire(false);
}

void MoveFollowPathDemo::Wire(bool attach) {
    using Common::Master;
    // One list of buttons and callbacks serves both attaching and detaching, so the two cannot
    // drift apart. An unset button is skipped.
    auto wire = [attach](Engine::Transform* button, Master::PointerCallback callback) {
        if (!button)
            return;
        Engine::GameObject* o = button->GetGameObject();
        if (attach)
            Master::AddEventTriggerListener(*o->GetOrAddComponent<Engine::EventTrigger>(),
                                            Engine::EventTriggerType::PointerClick, callback);
        else if (auto* trigger = o->GetComponent<Engine::EventTrigger>())
            Master::RemoveEventTriggerListener(*trigger, Engine::EventTriggerType::PointerClick, callback);
    };
    wire(stepButton.Get(), Engine::MakeCallback(this, &MoveFollowPathDemo::OnStepClick));
    wire(moveButton.Get(), Engine::MakeCallback(this, &MoveFollowPathDemo::OnMoveClick));
    wire(stopButton.Get(), Engine::MakeCallback(this, &MoveFollowPathDemo::OnStopClick));
}

void MoveFollowPathDemo::Step() {
    if (!path || !marker)
        return;
    tween.Kill();
    index = (index + 1) % Points;
    // Thirty stops have 29 gaps, so index 0 is the start and 29 the exact end; the next step wraps
    // to 0.
    marker->SetPosition(path->GetPos(static_cast<float>(index) / (Points - 1)));
}

void MoveFollowPathDemo::Move() {
    if (!path || !marker)
        return;
    tween.Kill();
    marker->SetPosition(path->GetPos(0.0f));
    MoveTo(1);
}

void MoveFollowPathDemo::MoveTo(int point) {
    // Ends the chain after point 30, which is fraction 1. A run starts at 0 and makes 30 moves,
    // hence the division by Points here.
    if (point > Points || !path || !marker)
        return;
    // Recorded before the tween runs, so a step taken while heading for 12 goes to 13.
    index = point;
    tween = Common::TweenManager::Instance()
                .TweenMoveVelocity(marker.Get(), path->GetPos(static_cast<float>(point) / Points), Speed)
                .SetEase(Engine::Tween::Ease::Linear)
                .OnComplete([this, point] { MoveTo(point + 1); })
                .SetTarget(this, Life());
}

void MoveFollowPathDemo::Stop() {
    tween.Kill();
}

} // namespace QFX::ActionLib
