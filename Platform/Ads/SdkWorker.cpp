/*
 * Runs queued notifications in order on one thread: Raise appends under the mutex, Loop takes from
 * the front, and Stop lets the queue drain before the thread ends. One condition variable serves
 * both directions, waking the loop for new work and a fixed-step Raise when its own item is done.
 */
#include "Platform/Ads/SdkWorker.h"

#include "Engine/Runtime/Runtime.h"

namespace Platform::Ads {

namespace {
bool FixedStepRun() {
    return Engine::Runtime::Exists() && Engine::Runtime::Current().Options().fixedStep > 0;
}
} // namespace

SdkWorker::SdkWorker() : thread([this] { Loop(); }) {}

SdkWorker::~SdkWorker() {
    Stop();
}

void SdkWorker::Raise(std::function<void()> notification) {
    if (!notification)
        return;
    if (OnWorker()) {
        notification();
        return;
    }
    // Shared with the queued item, because a Raise that times out returns while the worker has yet
    // to set the flag.
    auto done = std::make_shared<bool>(false);
    std::unique_lock lock(mutex);
    if (stopping)
        return;
    items.push_back({std::move(notification), done});
    changed.notify_all();
    if (FixedStepRun())
        changed.wait_for(lock, ReplayWaitLimit, [&] { return *done; });
}

void SdkWorker::Stop() {
    {
        std::lock_guard lock(mutex);
        if (stopping && !thread.joinable())
            return;
        stopping = true;
    }
    changed.notify_all();
    if (!thread.joinable())
        return;
    if (OnWorker())
        thread.detach(); // stopped by its own notification: the loop ends after it
    else
        thread.join();
}

void SdkWorker::Loop() {
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [&] { return stopping || !items.empty(); });
        if (items.empty())
            return; // stopping with nothing left
        Item item = std::move(items.front());
        items.pop_front();
        // Unlocked so the notification may call Stop and other threads can queue meanwhile; both
        // take this mutex.
        lock.unlock();
        item.run();
        item.run = nullptr; // captures are released on the worker, outside the lock
        lock.lock();
        *item.done = true;
        changed.notify_all();
    }
}

} // namespace Platform::Ads
