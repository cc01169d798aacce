/*
 * Turns finger input into a list of points and moves the boat along it. While canDrag is set, a
 * press starts a route and the moving finger extends it, until a release, a rock or a dock ends
 * it. The right dock clears canDrag and sets canMove, after which Sail and Arrive follow by
 * delayed call and tween; a failure clears both. The boat sails pathPoint while the child sees the
 * line's positions, so the two have to grow together. Once a route has ended, canDrag must be set
 * again, as ResetPath and Retry do, before another can be drawn.
 */
#include "Game/Script/Session/BoatSession/DrawPath.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/EventSystem.h"
#include "Engine/Input/Input.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Session/BoatSession/Boat.h"
#include "Game/Script/Session/BoatSession/BoatItem.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

ENGINE_COMPONENT(DrawPath, "DrawPath");

void DrawPath::Describe(Engine::Fields<DrawPath>& f) {
    f.Field("path", &DrawPath::path);
    f.Field("startColor", &DrawPath::startColor);
    f.Field("endColor", &DrawPath::endColor);
    f.Field("boat", &DrawPath::boat);
}

void DrawPath::OnCreate() {
    if (!boat)
        boat = GetComponent<Boat>();
    if (!path)
        Engine::Log::Error("[DrawPath] '" + gameObject->Path() +
                           "': path (the line) is not set: routes are not drawn");
}

void DrawPath::OnStart() {
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnHitRock>(Engine::MakeCallback(this, &DrawPath::OnHitRock));
    events.RegisterListener<EventKey::OnHitDock>(Engine::MakeCallback(this, &DrawPath::OnHitDock));
    listening = true;
}

// The listening test covers a component destroyed before OnStart, which has nothing to unregister.
void DrawPath::OnDestroy() {
    tweenColor.Kill();
    tweenPath.Kill();
    sailDelay.Kill();
    completeCall.Kill();
    reminder.Kill();
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnHitRock>(Engine::MakeCallback(this, &DrawPath::OnHitRock));
    events.RemoveListener<EventKey::OnHitDock>(Engine::MakeCallback(this, &DrawPath::OnHitDock));
    listening = false;
}

// Clamping keeps a finger that slides past the edge from adding points outside the view. Without a
// main camera the result is the world origin.
Engine::Vector3 DrawPath::FingerWorld() const {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        return {};
    const Engine::Vector2 screen = camera->ScreenSize();
    // While the finger is down its pointer data is current even in the middle of the input pass,
    // where a dock reached by this very move asks for it.
    const Engine::PointerEventData* finger = Engine::EventSystem::Pointer(0);
    Engine::Vector2 at = finger ? finger->position : Engine::Input::MousePosition();
    at.x = std::clamp(at.x, 0.0f, screen.x);
    at.y = std::clamp(at.y, 0.0f, screen.y);
    const Engine::Vector3 world = camera->ScreenToWorldPoint(at);
    return {world.x, world.y, 0};
}

// The release is handled before the canDrag test, so OnScreenLeave goes out even when no route can
// be drawn.
void DrawPath::OnUpdate() {
    if (Engine::Input::GetMouseButtonUp()) {
        EndRoute();
        QFX::EventDispatcher::Instance().Dispatch(EventKey::OnScreenLeave{});
    }
    if (!canDrag) {
        // A press that is not on the boat after a failed or ended route: the boat reminds the child.
        if (!canMove && Engine::Input::GetMouseButtonDown())
            RemindToTouchBoat();
        return;
    }
    if (Engine::Input::GetMouseButtonDown())
        StartRoute(FingerWorld());
    else if (drawing && Engine::Input::GetMouseButton())
        AddPoint(FingerWorld());
}

// The route begins at the line's own position, not under the finger; the finger only sets lastPos,
// from which the next step is measured. The start is stored twice so that the line has two points
// from the outset.
void DrawPath::StartRoute(Engine::Vector3 finger) {
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnScreenTouch{});
    drawing = true;
    lastPos = finger;
    const Engine::Vector3 start = (path ? path->GetTransform() : GetTransform())->Position();
    pathPoint = {start, start};
    if (Engine::LineRenderer* line = path.Get()) {
        // A route is always drawn in its drawing colour, also after a delivery's fade.
        tweenColor.Kill();
        line->color = startColor;
        line->SetPositions({{start.x, start.y, 0}, {start.x, start.y, 0}});
    }
}

// With lastPos at (0, 0), a finger at (0.6, 0.6) is 0.85 away and adds nothing; at (1, 1) it is
// 1.41 away and becomes a point.
void DrawPath::AddPoint(Engine::Vector3 finger) {
    if (Engine::Vector2::Distance(finger.XY(), lastPos.XY()) <= MinStep)
        return;
    const Engine::Vector3 from = pathPoint.empty() ? finger : pathPoint.back();
    lastPos = {finger.x, finger.y, 0};
    if (Engine::LineRenderer* line = path.Get())
        line->positions.push_back(lastPos);
    // The boat's own z is kept so that sailing does not change its depth, while the line lies at z
    // 0.
    pathPoint.push_back({finger.x, finger.y, GetTransform()->Position().z});
    // The point is stored before the check, so the leg that hit a rock stays visible while the
    // line fades. The result can be ignored: the rock's hit fails the route through OnHitRock.
    CheckLeg(from, pathPoint.back());
}

// Rocks are searched for below the boat's parent, so they have to live there. The search stops at
// the first rock crossed, which keeps one leg from raising several hits.
bool DrawPath::CheckLeg(Engine::Vector3 a, Engine::Vector3 b) {
    Engine::Transform* area = GetTransform()->Parent();
    if (!area)
        return false;
    for (BoatItem* item : area->GetGameObject()->GetComponentsInChildren<BoatItem>())
        if (!item->isDock && item->canTouch && item->CrossedBy(a, b)) {
            item->Touch();
            return true;
        }
    return false;
}

void DrawPath::EndRoute() {
    drawing = false;
    // After the right dock or a failure canDrag is already off, so lifting the finger then does
    // not restart the fade.
    if (!canDrag)
        return;
    canDrag = false;
    tweenColor.Kill();
    FadeLine(FadeDelay, EndFadeTime);
}

// The line is fully faded after delay plus time: 0.75 + 0.75 = 1.5 s for a released route, 0.75 +
// 1 = 1.75 s for a failed one. Only the colour changes; the points stay.
void DrawPath::FadeLine(float delay, float time) {
    tweenColor.Kill();
    Engine::LineRenderer* line = path.Get();
    if (!line)
        return;
    tweenColor = Engine::Tween::To([line] { return line->color; },
                                   [line](Engine::Color c) { line->color = c; }, endColor, time)
                     .SetDelay(delay)
                     .SetTarget(line, line->Life()); // dropped with the line it colours
}

void DrawPath::Fail(const std::string& why) {
    Engine::Log::Info("[DrawPath] the route failed: " + why);
    drawing = false;
    canDrag = false;
    canMove = false;
    FadeLine(FadeDelay, FailFadeTime);
    if (Boat* b = boat.Get())
        if (CharacterAnimation* friendAnim = b->character.Get())
            friendAnim->PlaySadAnim();
}

void DrawPath::OnHitRock() {
    // Touches count only while a route is drawn: after the right dock they change nothing.
    if (!canDrag)
        return;
    Fail("it touched a rock");
}

void DrawPath::OnHitDock(const EventKey::OnHitDock& data) {
    if (!canDrag)
        return;
    Boat* b = boat.Get();
    // With the boat carrying friend 5, reaching dock 2 fails the route; with no boat, every dock
    // counts as wrong.
    if (!b || data.id != b->id) {
        Fail("it reached the dock of friend " + std::to_string(data.id) + ", the boat carries friend " +
             std::to_string(b ? b->id : -1));
        return;
    }
    // The boat goes all the way to the dock: the point where the finger reached it ends the route,
    // and the last leg is checked like every other.
    const Engine::Vector3 finger = FingerWorld();
    // A rock on the last leg has failed the route by now; going on would set canMove and sail it
    // all the same.
    if (!pathPoint.empty() && CheckLeg(pathPoint.back(), finger))
        return;
    if (drawing && Engine::Vector2::Distance(finger.XY(), pathPoint.back().XY()) > 0) {
        if (Engine::LineRenderer* line = path.Get())
            line->positions.push_back(finger);
        pathPoint.push_back({finger.x, finger.y, GetTransform()->Position().z});
    }
    drawing = false;
    canDrag = false;
    canMove = true;
    Engine::Log::Info("[DrawPath] the route reached the dock of friend " + std::to_string(data.id) +
                      ": the boat casts off");
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfxBoat();
    sailDelay.Kill();
    sailDelay = Engine::Tween::DelayedCall(
                    SailDelay, [this] { Sail(); }, false)
                    .SetTarget(this, Life());
}

// The tween is speed based, so SailSpeed stands where a duration would: a route of 21 units takes
// 3 s.
void DrawPath::Sail() {
    if (!canMove)
        return;
    Engine::Transform* self = GetTransform();
    tweenPath.Kill();
    tweenPath = Engine::Tween::PathMove(self, pathPoint, SailSpeed)
                    .SetSpeedBased()
                    .SetEase(Engine::Tween::Ease::Linear)
                    .OnWaypointChange([this](int k) {
                        // Point k ends the leg that began at k - 1, so point 0 has no leg. The
                        // upper bound covers pathPoint being cut back to two points by a reset
                        // under way.
                        if (k < 1 || static_cast<std::size_t>(k) >= pathPoint.size())
                            return;
                        Engine::Transform* t = GetTransform();
                        const Engine::Vector3 leg =
                            t->Position() - pathPoint[static_cast<std::size_t>(k - 1)];
                        // A leg without length has no direction; its angle would come out as 0 and
                        // snap the boat upright.
                        if (leg.x == 0 && leg.y == 0)
                            return;
                        // Local up along the leg just sailed.
                        const float angle = std::atan2(-leg.x, leg.y) * 180.0f / std::numbers::pi_v<float>;
                        // A leg of (1, 0) gives atan2(-1, 0), or -90 degrees, which turns local up
                        // to the right; a leg of (0, 1) gives 0.
                        t->SetEulerAngles({0, 0, angle});
                    })
                    .OnComplete([this] { Arrive(); })
                    .SetTarget(this, Life());
}

// At normal speed the line has faded after 1.75 s, just before OnCompletePath goes out at 2 s.
void DrawPath::Arrive() {
    if (Boat* b = boat.Get())
        if (CharacterAnimation* friendAnim = b->character.Get())
            friendAnim->PlayHappyAnim();
    GetTransform()->SetEulerAngles({0, 0, 0});
    tweenPath.Kill();
    FadeLine(FadeDelay, FailFadeTime);
    completeCall.Kill();
    completeCall = Engine::Tween::DelayedCall(
                       CompleteDelay,
                       [] { QFX::EventDispatcher::Instance().Dispatch(EventKey::OnCompletePath{}); }, true)
                       .SetTarget(this, Life());
}

void DrawPath::ResetPath() {
    drawing = false;
    canDrag = true;
    if (Engine::LineRenderer* line = path.Get())
        line->SetPositionCount(2);
    pathPoint = {Engine::Vector3{}, Engine::Vector3{}};
}

void DrawPath::RemindToTouchBoat() {
    // One pulse is two loops of 0.25 s, so further presses within that half second are ignored and
    // the voice does not pile up.
    if (reminder.IsActive())
        return;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBoatRetry();
    reminder = Engine::Tween::Scale(GetTransform(), ReminderScale, ReminderTime)
                   .SetLoops(2, Engine::Tween::LoopType::Yoyo)
                   .SetTarget(this, Life());
}

void DrawPath::Retry() {
    reminder.Kill();
    // A pulse killed halfway would leave the boat enlarged.
    GetTransform()->SetLocalScale({1, 1, 1});
    tweenColor.Kill();
    drawing = false;
    canDrag = true;
    if (Engine::LineRenderer* line = path.Get()) {
        line->SetPositionCount(2);
        line->color = startColor;
    }
    pathPoint = {Engine::Vector3{}, Engine::Vector3{}};
}
