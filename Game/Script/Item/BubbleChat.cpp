/*
 * Drives one delayed scale tween from the session events. Starting the component or completing a
 * session schedules the pop-up, while spawning a session or disabling the component cancels it and
 * sets the scale to zero. Both directions go through the same tween handle, which is what lets a
 * close stop an open that is still waiting.
 */
#include "Game/Script/Item/BubbleChat.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Tween/Tween.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include <random>

ENGINE_COMPONENT(BubbleChat, "BubbleChat");

void BubbleChat::Describe(Engine::Fields<BubbleChat>& f) {
    f.Field("bubbleChatTrans", &BubbleChat::bubbleChatTrans);
}

// Falls back to this object's own transform when no bubble is assigned, so callers need no null
// check of the field.
Engine::Transform* BubbleChat::Bubble() {
    if (Engine::RectTransform* rt = bubbleChatTrans.Get())
        return rt;
    return GetTransform();
}

void BubbleChat::OnStart() {
    OpenBubble();
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnSpawnSession>(
        Engine::MakeCallback(this, &BubbleChat::OnSpawnSession));
    events.RegisterListener<EventKey::OnCompleteSession>(
        Engine::MakeCallback(this, &BubbleChat::OnCompleteSession));
    listening = true;
}

void BubbleChat::OnDestroy() {
    tween.Kill();
    // An object destroyed before its start has registered nothing, so there is nothing to remove.
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnSpawnSession>(Engine::MakeCallback(this, &BubbleChat::OnSpawnSession));
    events.RemoveListener<EventKey::OnCompleteSession>(
        Engine::MakeCallback(this, &BubbleChat::OnCompleteSession));
    listening = false;
}

void BubbleChat::OnDisable() {
    tween.Kill();
    CloseBubble();
}

void BubbleChat::OnSpawnSession(const EventKey::OnSpawnSession&) {
    CloseBubble();
}
void BubbleChat::OnCompleteSession(const EventKey::OnCompleteSession&) {
    OpenBubble();
}

void BubbleChat::OpenBubble() {
    Engine::Transform* t = Bubble();
    float delay =
        std::uniform_real_distribution<float>(DelayMin, DelayMax)(Engine::Runtime::Current().Random());
    // Only one pop-up is pending, so a close always cancels it.
    tween.Kill();
    // The delay comes before the growth, so the bubble is full size 6 to 16 s after the call. The
    // lambdas hold a raw transform pointer, hence the tween is tied to that transform's life.
    tween =
        Engine::Tween::To([t] { return t->LocalScale(); }, [t](Engine::Vector3 v) { t->SetLocalScale(v); },
                          Engine::Vector3{1, 1, 1}, PopSeconds)
            .SetDelay(delay)
            .SetTarget(t, t->Life());
}

void BubbleChat::CloseBubble() {
    // Killed before the scale is zeroed, or a running tween would grow the bubble again.
    tween.Kill();
    Bubble()->SetLocalScale({0, 0, 0});
}
