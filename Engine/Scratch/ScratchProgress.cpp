/*
 * Stores the latest fraction and passes changes to listeners in the order they were added. A
 * generation number, raised by Report and Reset, lets a delivery notice that it has been
 * overtaken.
 */
#include "Engine/Scratch/ScratchProgress.h"

#include <algorithm>

namespace Engine::Scratch {

ScratchProgress::ListenerId ScratchProgress::AddListener(Listener listener) {
    if (!listener)
        return 0;
    const ListenerId id = nextId++;
    // Shared ownership lets the snapshot in Report keep a callable alive while it removes itself.
    listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
}

bool ScratchProgress::RemoveListener(ListenerId id) {
    auto it = std::find_if(listeners.begin(), listeners.end(), [id](const Entry& e) { return e.id == id; });
    if (it == listeners.end())
        return false;
    listeners.erase(it);
    return true;
}

void ScratchProgress::RemoveAllListeners() {
    listeners.clear();
}

std::size_t ScratchProgress::ListenerCount() const {
    return listeners.size();
}

void ScratchProgress::Report(float fraction) {
    // Without hasValue, a first report of 0 would equal the initial value and be dropped.
    if (hasValue && fraction == value)
        return;
    value = fraction;
    hasValue = true;
    const std::uint64_t mine = ++generation;
    // Deliver to a snapshot so listeners may add or remove listeners; skip any removed meanwhile.
    const std::vector<Entry> snapshot = listeners;
    for (const Entry& entry : snapshot) {
        if (generation != mine)
            return;
        const bool stillThere =
            std::any_of(listeners.begin(), listeners.end(), [&](const Entry& e) { return e.id == entry.id; });
        if (stillThere)
            (*entry.call)(fraction);
    }
}

void ScratchProgress::Reset() {
    hasValue = false;
    value = 0.0f;
    // A reset made inside a listener also stops the delivery in progress.
    ++generation;
}

} // namespace Engine::Scratch
