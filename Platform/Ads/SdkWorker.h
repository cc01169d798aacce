#pragma once
// The ads SDK's own thread: every notification of the SDK is raised here, as a vendor SDK raises
// its notifications on its own threads.
//
// Fixed-step runs (headless, tests) replay exactly: Raise then waits, bounded, until the worker has
// run the notification, so whatever the listener hands to the main thread is there in the same
// frame on every run. Real-time runs never block the frame.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Platform::Ads {

class SdkWorker {
public:
    // The longest a fixed-step frame waits for the worker to run a notification.
    static constexpr std::chrono::milliseconds ReplayWaitLimit{2000};

    SdkWorker();
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    // Runs `notification` on the worker (at once when called from the worker itself).
    void Raise(std::function<void()> notification);
    bool OnWorker() const { return std::this_thread::get_id() == thread.get_id(); }
    // Runs what is queued, then stops the thread. Later notifications are dropped.
    void Stop();

private:
    struct Item {
        std::function<void()> run;
        std::shared_ptr<bool> done; // guarded by mutex
    };
    void Loop();

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Item> items;
    bool stopping = false;
    std::thread thread;
};

} // namespace Platform::Ads
