#pragma once
// The route of the boat game, on the boat: drawn with the finger from the boat as it moves, one
// point each time the finger has gone more than a unit. A rock or a wrong dock fails it and the line
// fades; the right dock sends the boat along the drawn points, and OnCompletePath follows its
// arrival. The route stays on the screen, and a leg of it that cuts across a rock fails it as the
// finger touching the rock would, so the boat never sails through a rock.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/Interface/EventKey.h"

#include <string>
#include <vector>

class Boat;
namespace Engine {
class LineRenderer;
}

class DrawPath : public Engine::Component {
public:
    static constexpr float MinStep = 1;       // finger travel before the route gets a new point
    static constexpr float SailSpeed = 7;     // units per second
    static constexpr float SailDelay = 1.75f; // from the right dock to casting off
    static constexpr float FadeDelay = 0.75f, EndFadeTime = 0.75f, FailFadeTime = 1;
    static constexpr float CompleteDelay = 2; // from the arrival to OnCompletePath (real time)
    static constexpr float ReminderScale = 1.15f, ReminderTime = 0.25f; // the boat's "touch me" pulse

    Engine::Ref<Engine::LineRenderer> path;
    Engine::Color startColor = Engine::Color::White();
    Engine::Color endColor = Engine::Color::Clear();
    std::vector<Engine::Vector3> pathPoint;
    Engine::Vector3 lastPos;
    bool canDrag = true;
    bool canMove = false;
    Engine::Tween::Handle tweenColor, tweenPath;
    Engine::Ref<Boat> boat;

    // Ready for a new route: two zero points; the line keeps its colour.
    void ResetPath();
    // Ready again after a failed or ended route, the line back in its drawing colour.
    void Retry();
    void OnHitRock();
    void OnHitDock(const EventKey::OnHitDock& data);

    static void Describe(Engine::Fields<DrawPath>& f);
    std::string_view TypeName() const override { return "DrawPath"; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void StartRoute(Engine::Vector3 finger);
    void AddPoint(Engine::Vector3 finger);
    void EndRoute();
    void Fail(const std::string& why);
    void Sail();
    void Arrive();
    void FadeLine(float delay, float time);
    // The boat pulses and asks to be touched; once per pulse, however often the child presses.
    void RemindToTouchBoat();
    // Raises the hit of the first rock that the leg from a to b crosses; true when there was one.
    bool CheckLeg(Engine::Vector3 a, Engine::Vector3 b);
    // The primary finger's world point (z 0), kept inside the visible screen.
    Engine::Vector3 FingerWorld() const;

    bool listening = false;
    bool drawing = false; // a route was started by a press and the finger is still down
    Engine::Tween::Handle sailDelay, completeCall, reminder;
};
