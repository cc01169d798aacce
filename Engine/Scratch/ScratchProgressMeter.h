#pragma once
// The progress meter of a scratch surface, a component under its ScratchCardManager: tells its
// listeners the scratched fraction (0..1) whenever it changes, and can be reset so the next change is
// told again. It works before its object has ever been active (a scene may keep the manager hidden
// until the first surface is set up).

#include "Engine/Core/Callback.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scratch/ScratchProgress.h"

namespace Engine::Scratch {

class ScratchCardManager;

class ScratchProgressMeter : public Component {
public:
    ~ScratchProgressMeter() override;

    // Listeners are found again by identity (MakeCallback(object, &T::Method)); adding one twice
    // keeps one.
    void AddListener(Callback<float> listener);
    void RemoveListener(const Callback<float>& listener);
    void RemoveAllListeners() { listeners.Clear(); }
    std::size_t ListenerCount() const { return listeners.Count(); }

    // Forgets the last fraction, so the next change reaches the listeners even if equal.
    void ResetProgress();
    // The last fraction the card reported (0 after a reset).
    float Progress() const;

    std::string_view TypeName() const override { return "ScratchProgressMeter"; }

protected:
    void OnDestroy() override { Unbind(); }

private:
    ScratchCardManager* Bind();
    void Unbind();

    Event<float> listeners;
    Ref<ScratchCardManager> manager;
    ScratchProgress::ListenerId relay = 0;
};

} // namespace Engine::Scratch
