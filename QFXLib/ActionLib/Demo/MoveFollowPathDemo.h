#pragma once
// Demo of path positions: the step button moves the marker to the next of 30 points along the path
// (wrapping after the last), the run button runs it along the path in 30 moves at constant speed,
// and the stop button stops the run.

#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Handle.h"

namespace Engine {
class LineRenderer;
}

namespace QFX::ActionLib {

class CustomPath;

class MoveFollowPathDemo : public Engine::Component {
public:
    static constexpr int Points = 30;
    static constexpr float Speed = 15;
    static constexpr int PathLinePoints = 60;

    Engine::Ref<CustomPath> path;
    Engine::Ref<Engine::Transform> marker;
    Engine::Ref<Engine::LineRenderer> pathLine; // optional: the path drawn under the marker
    Engine::Ref<Engine::Transform> stepButton, moveButton, stopButton; // their pointer tables get the clicks
    int index = 0;

    void Step();
    void Move();
    void Stop();

    static void Describe(Engine::Fields<MoveFollowPathDemo>& f);
    std::string_view TypeName() const override { return "MoveFollowPathDemo"; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void MoveTo(int point);
    void OnStepClick(Engine::PointerEventData&) { Step(); }
    void OnMoveClick(Engine::PointerEventData&) { Move(); }
    void OnStopClick(Engine::PointerEventData&) { Stop(); }
    void Wire(bool attach);

    Engine::Tween::Handle tween;
};

} // namespace QFX::ActionLib
