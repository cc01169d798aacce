/*
 * Counts OnDropBacteria events and uses that count as the index of the next free slot. A caller
 * must therefore ask NextSlot before it dispatches the drop, or it gets the slot after.
 */
#include "Game/Script/Session/CleanBathroomSession/Tray.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/Codecs.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

ENGINE_COMPONENT(Tray, "Tray");

void Tray::Describe(Engine::Fields<Tray>& f) {
    f.Field("count", &Tray::count);
    f.Field("movePos", &Tray::movePos);
}

void Tray::OnStart() {
    QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnDropBacteria>(
        Engine::MakeCallback(this, &Tray::OnDropBacteria));
    listening = true;
}

void Tray::OnDestroy() {
    if (listening)
        QFX::EventDispatcher::Instance().RemoveListener<EventKey::OnDropBacteria>(
            Engine::MakeCallback(this, &Tray::OnDropBacteria));
    listening = false;
}

void Tray::OnDropBacteria() {
    ++count;
}

Engine::Transform* Tray::NextSlot() const {
    // With five slots, counts 0 to 4 give a slot and 5 gives null. A negative count has to be
    // stopped before the cast to an unsigned index.
    if (count < 0 || count >= static_cast<int>(movePos.size()))
        return nullptr;
    return movePos[static_cast<std::size_t>(count)].Get();
}
