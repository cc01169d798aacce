/*
 * Turns touches on a dock or a rock into hit events. The screen events switch canTouch on and off,
 * and the pointer handler goes through Touch, where that flag and the dock's hold are checked.
 * CrossedBy only answers a question of geometry and raises nothing.
 */
#include "Game/Script/Session/BoatSession/BoatItem.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <algorithm>

ENGINE_COMPONENT(BoatItem, "BoatItem");

namespace {
// The finger that draws routes; other fingers never touch the water's items.
constexpr int DrawingPointer = 0;
} // namespace

void BoatItem::Describe(Engine::Fields<BoatItem>& f) {
    f.Field("isDock", &BoatItem::isDock);
    f.Field("id", &BoatItem::id);
    f.Field("image", &BoatItem::image);
}

void BoatItem::OnStart() {
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnScreenTouch>(Engine::MakeCallback(this, &BoatItem::OnScreenTouch));
    events.RegisterListener<EventKey::OnScreenLeave>(Engine::MakeCallback(this, &BoatItem::OnScreenLeave));
    listening = true;
}

void BoatItem::OnDestroy() {
    delayTween.Kill();
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnScreenTouch>(Engine::MakeCallback(this, &BoatItem::OnScreenTouch));
    events.RemoveListener<EventKey::OnScreenLeave>(Engine::MakeCallback(this, &BoatItem::OnScreenLeave));
    listening = false;
}

void BoatItem::OnScreenTouch() {
    canTouch = true;
}

void BoatItem::OnScreenLeave() {
    canTouch = false;
}

void BoatItem::OnPointerEnter(Engine::PointerEventData& e) {
    if (e.pointerId != DrawingPointer)
        return;
    Touch();
}

void BoatItem::Touch() {
    // Only docks set isHit, so a rock reports each touch while canTouch is on.
    if (!canTouch || isHit)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    if (!isDock) {
        events.Dispatch(EventKey::OnHitRock{});
        return;
    }
    // Set before the event goes out, so a listener that touches this dock again is turned away.
    isHit = true;
    // BoatSession can clear isHit early, leaving the old timer running. With hits at 0 s and 0.5
    // s, that timer would end the second hold at 1 s instead of 1.5 s.
    delayTween.Kill();
    delayTween = Engine::Tween::DelayedCall(
                     HitHoldSeconds, [this] { isHit = false; }, true)
                     .SetTarget(this, Life());
    events.Dispatch(EventKey::OnHitDock{.id = id});
}

bool BoatItem::CrossedBy(Engine::Vector3 a, Engine::Vector3 b) const {
    const Engine::RectTransform* rt = GetRectTransform();
    // An item without a rectangle counts as not crossed; z plays no part.
    return rt && rt->WorldRect().CrossedBy(a.XY(), b.XY());
}
