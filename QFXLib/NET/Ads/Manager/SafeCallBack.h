#pragma once
// Main-thread dispatcher of the ad channels. Ad SDKs report on their own threads; a report only
// puts its work on this queue (under the queue's lock), and the component drains the queue on the
// main thread every frame, oldest first, running each callback outside the lock.
//
// Work posted through a Poster after this component is destroyed is dropped, so a load that
// finishes after its channel is gone calls nothing.

#include "Engine/Scene/Component.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace QFX::Ads {

class SafeCallBack : public Engine::Component {
public:
    struct Queue {
        std::mutex mutex;
        std::deque<std::function<void()>> callbacks;
        bool open = true; // false once the owner is destroyed
    };

    // Hands work to the main thread from any thread; holds no reference to the component.
    class Poster {
    public:
        Poster() = default;
        explicit Poster(std::weak_ptr<Queue> queue) : queue(std::move(queue)) {}
        // False when the owner is gone and the callback was dropped.
        bool operator()(std::function<void()> callback) const;

    private:
        std::weak_ptr<Queue> queue;
    };

    SafeCallBack();

    // Appends a callback to the queue (an empty one is ignored). Any thread.
    void SafeCallback(std::function<void()> callback);
    // Main thread. A delay of exactly 0 queues the callback; any other delay waits that many seconds
    // of real time (so it goes on while the game is paused) and then calls it.
    void DelayCallback(float delayTime, std::function<void()> callback);
    Poster MakePoster() const { return Poster(safeCallback); }

    // Runs every queued callback, including those queued while draining (the frame's drain).
    void Drain();

    std::string_view TypeName() const override { return "SafeCallBack"; }

protected:
    void OnUpdate() override { Drain(); }
    void OnDestroy() override;

private:
    std::shared_ptr<Queue> safeCallback;
};

} // namespace QFX::Ads
