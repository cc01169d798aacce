/*
 * Seats a friend on the boat and answers rock hits and presses. InitBoat can run again for each
 * new friend: it swaps the hull picture, empties the seat, fills it from the template and resets
 * the route. The route's canDrag and canMove flags decide whether a hit or a press means anything
 * at the moment.
 */
#include "Game/Script/Session/BoatSession/Boat.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Session/BoatSession/DrawPath.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

ENGINE_COMPONENT(Boat, "Boat");

void Boat::Describe(Engine::Fields<Boat>& f) {
    f.Field("character", &Boat::character);
    f.Field("boatImage", &Boat::boatImage);
    f.Field("spawnTrans", &Boat::spawnTrans);
    f.Field("drawPath", &Boat::drawPath);
}

void Boat::OnCreate() {
    // A route set in the scene data wins; otherwise the one on the same object is used.
    if (!drawPath)
        drawPath = GetComponent<DrawPath>();
}

void Boat::OnStart() {
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnHitRock>(Engine::MakeCallback(this, &Boat::OnHitRock));
    events.RegisterListener<EventKey::OnHitDock>(Engine::MakeCallback(this, &Boat::OnHitDock));
    listening = true;
}

void Boat::OnDisable() {
    DestroyPassenger();
}

// Only a boat whose OnStart ran has listeners to remove, which is what listening records.
void Boat::OnDestroy() {
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnHitRock>(Engine::MakeCallback(this, &Boat::OnHitRock));
    events.RemoveListener<EventKey::OnHitDock>(Engine::MakeCallback(this, &Boat::OnHitDock));
    listening = false;
}

void Boat::DestroyPassenger() {
    Engine::Transform* seat = spawnTrans.Get();
    if (!seat)
        return;
    // Counting down keeps the remaining indices valid even if a child leaves the list during the
    // loop.
    for (int i = seat->ChildCount() - 1; i >= 0; --i) {
        // Hidden at once: the destruction itself waits for the end of the frame.
        Engine::GameObject* passenger = seat->GetChild(i)->GetGameObject();
        passenger->SetActive(false);
        Engine::GameObject::Destroy(passenger);
    }
    // Cleared so that a rock hit does not animate a friend that is waiting to be destroyed.
    character = nullptr;
}

void Boat::InitBoat(const std::shared_ptr<Engine::Sprite>& sprite,
                    const std::shared_ptr<Engine::Template>& passenger) {
    if (Engine::UI::Image* hull = boatImage.Get())
        hull->sprite = sprite;
    // Must come before the new friend is made, because it removes every child of the seat.
    DestroyPassenger();
    Engine::Transform* seat = spawnTrans.Get();
    if (seat && passenger) {
        if (Engine::GameObject* friendObject = Engine::ObjectLoader::Instantiate(*passenger, seat)) {
            Engine::Transform* t = friendObject->GetTransform();
            t->SetLocalScale({PassengerScale, PassengerScale, PassengerScale});
            // The world position of the seat replaces any offset the template brought along.
            t->SetPosition(seat->Position());
            character = friendObject->GetComponentInChildren<CharacterAnimation>(true);
        }
    } else if (!passenger) {
        Engine::Log::Error("[Boat] '" + gameObject->Path() + "': boat " + std::to_string(id) +
                           " has no passenger template: it sails empty");
    }
    if (DrawPath* route = drawPath.Get())
        route->ResetPath();
}

void Boat::OnHitRock() {
    // Only a route being drawn can fail; DrawPath makes the friend sad when it fails the route first.
    DrawPath* route = drawPath.Get();
    if (route && !route->canDrag)
        return;
    if (CharacterAnimation* friendAnim = character.Get())
        friendAnim->PlaySadAnim();
}

void Boat::OnHitDock(const EventKey::OnHitDock&) {}

void Boat::OnPointerDown(Engine::PointerEventData& e) {
    if (e.pointerId != 0)
        return;
    DrawPath* route = drawPath.Get();
    // Both flags off means that the route can neither be drawn nor sailed, so a press starts over.
    // While either is on, the press is ignored.
    if (route && !route->canDrag && !route->canMove)
        route->Retry();
}
