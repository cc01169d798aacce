/*
 * Swaps one bleach spot to its sprayed look when its own event arrives. OnStart registers for the
 * spray and scrub events, and OnDestroy removes both if listening was set. OnSpray uses hasFilled
 * to react once, and OnCompleteScratch deactivates the object.
 */
#include "Game/Script/Session/CleanBathroomSession/SprayPos.h"

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/UI/Image.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"

ENGINE_COMPONENT(SprayPos, "SprayPos");

void SprayPos::Describe(Engine::Fields<SprayPos>& f) {
    f.Field("hasFilled", &SprayPos::hasFilled);
    f.Field("id", &SprayPos::id);
    f.Field("spraySprite", &SprayPos::spraySprite);
}

void SprayPos::OnStart() {
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::OnSprayBleach>(Engine::MakeCallback(this, &SprayPos::OnSpray));
    events.RegisterListener<EventKey::OnCompleteScratch>(
        Engine::MakeCallback(this, &SprayPos::OnCompleteScratch));
    listening = true;
}

void SprayPos::OnDestroy() {
    tween.Kill();
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::OnSprayBleach>(Engine::MakeCallback(this, &SprayPos::OnSpray));
    events.RemoveListener<EventKey::OnCompleteScratch>(
        Engine::MakeCallback(this, &SprayPos::OnCompleteScratch));
    listening = false;
}

void SprayPos::OnSpray(const EventKey::OnSprayBleach& data) {
    // The event carries an id, so a spot with id 2 ignores a spray for id 1, and a second spray
    // for id 2 as well.
    if (data.id != id || hasFilled)
        return;
    hasFilled = true;
    Engine::Transform* t = GetTransform();
    // The scale goes to zero before the sprite changes, so the pop grows from nothing to full
    // size. With no image or sprite the pop still runs.
    t->SetLocalScale({0, 0, 0});
    if (auto* image = gameObject->GetComponent<Engine::UI::Image>(); image && spraySprite) {
        image->sprite = spraySprite;
        image->SetNativeSize();
    }
    tween.Kill();
    tween = Engine::Tween::Scale(t, 1.0f, PopSeconds);
}

void SprayPos::OnCompleteScratch() {
    gameObject->SetActive(false);
}
