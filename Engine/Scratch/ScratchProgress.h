#pragma once
// The progress meter of a scratch surface: holds the last scratched fraction (0..1) and tells its
// listeners whenever it changes. Listeners are found again by the id AddListener hands back.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine::Scratch {

class ScratchProgress {
public:
    using Listener = std::function<void(float)>;
    using ListenerId = std::uint64_t; // 0 is never handed out

    ListenerId AddListener(Listener listener);
    // False if the id is not (or no longer) registered. Safe from inside a listener.
    bool RemoveListener(ListenerId id);
    void RemoveAllListeners();
    std::size_t ListenerCount() const;

    // Records a new fraction; listeners are called if it differs from the last one recorded (always after
    // Reset()). A listener added during a report is first called on the next one; a report made from
    // inside a listener supersedes the one being delivered, so nobody hears a stale value last.
    void Report(float fraction);
    // Forgets the last value (Value() reads 0) so that the next report reaches the listeners.
    void Reset();
    float Value() const { return hasValue ? value : 0.0f; }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> call;
    };
    std::vector<Entry> listeners;
    ListenerId nextId = 1;
    float value = 0.0f;
    bool hasValue = false;
    std::uint64_t generation = 0;
};

} // namespace Engine::Scratch
