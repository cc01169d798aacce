/*
 * Relays the fraction from the manager's card to this component's own listeners. Bind finds the
 * manager on demand and registers one relay with its progress; Unbind takes that relay away.
 */
#include "Engine/Scratch/ScratchProgressMeter.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scratch/ScratchCardManager.h"

ENGINE_COMPONENT(Engine::Scratch::ScratchProgressMeter, "ScratchProgressMeter");

namespace Engine::Scratch {

ScratchProgressMeter::~ScratchProgressMeter() {
    Unbind();
}

ScratchCardManager* ScratchProgressMeter::Bind() {
    if (ScratchCardManager* m = manager.Get())
        return m;
    // An id from a manager that is gone means nothing to the next one.
    relay = 0;
    ScratchCardManager* m = gameObject ? gameObject->GetComponentInParent<ScratchCardManager>(true) : nullptr;
    if (!m)
        return nullptr;
    manager = m;
    // The relay captures this, so Unbind must run before the meter's memory goes.
    relay = m->Card().Progress().AddListener([this](float fraction) { listeners.Invoke(fraction); });
    return m;
}

void ScratchProgressMeter::Unbind() {
    if (ScratchCardManager* m = manager.Get())
        m->Card().Progress().RemoveListener(relay);
    // Clearing the reference makes a second Unbind, from OnDestroy and then the destructor,
    // harmless.
    manager.Reset();
    relay = 0;
}

void ScratchProgressMeter::AddListener(Callback<float> listener) {
    Bind();
    listeners += std::move(listener);
}

void ScratchProgressMeter::RemoveListener(const Callback<float>& listener) {
    listeners -= listener;
}

void ScratchProgressMeter::ResetProgress() {
    if (ScratchCardManager* m = Bind())
        m->Card().Progress().Reset();
}

float ScratchProgressMeter::Progress() const {
    ScratchCardManager* m = manager.Get();
    // Looks the manager up without binding, since this method is const.
    if (!m && gameObject)
        m = gameObject->GetComponentInParent<ScratchCardManager>(true);
    return m ? m->Card().Progress().Value() : 0.0f;
}

} // namespace Engine::Scratch
