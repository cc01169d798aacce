// Analytics events reach the client from the main thread only, in a fixed frame: the dependency
// check answers on a worker, but what its answer leads to is logged by the frame loop.

#include "Game/Script/Manager/GameAnalytics.h"
#include "QFXLib/NET/AnalyticsLib/AnalyticsService.h"
#include "StartupFixture.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Answers the dependency check on a thread of its own and notes which thread logged each event.
class RecordingClient final : public Platform::AnalyticsClient {
public:
    struct Logged {
        std::string name;
        std::thread::id thread;
    };

    explicit RecordingClient(std::string status) : status(std::move(status)) {}
    // The workers use this object's mutex, counter and condition variable, so they are joined
    // before the members go away. Destroying a std::thread that is still joinable would also end
    // the process.
    ~RecordingClient() override {
        for (std::thread& t : checks)
            t.join();
    }

    void CheckDependenciesAsync(std::function<void(std::string status)> onChecked) override {
        // The callback is moved into the closure because the parameter is gone once this method
        // returns, possibly before the worker runs. The status is read without the lock, since
        // nothing changes it after construction.
        checks.emplace_back([this, onChecked = std::move(onChecked)] {
            // The callback runs before the counter rises, so once WaitAnswered returns true the
            // callback has finished. It also runs outside the lock: if it logged an event
            // directly, LogEvent could still take the mutex instead of deadlocking.
            onChecked(status);
            std::lock_guard lock(mutex);
            ++answered;
            changed.notify_all();
        });
    }
    void LogEvent(std::string_view name) override {
        std::lock_guard lock(mutex);
        logged.push_back({std::string(name), std::this_thread::get_id()});
    }
    // Takes no lock of its own, because the overload it calls locks the same non-recursive mutex.
    void LogEvent(std::string_view name, std::vector<Platform::AnalyticsParameter>) override {
        LogEvent(name);
    }
    void SetUserProperty(std::string_view, std::string_view) override {}
    void SetAnalyticsCollectionEnabled(bool) override {}
    void Flush() override {}

    // Blocks until the worker has answered `count` checks.
    bool WaitAnswered(int count) {
        // The predicate covers an answer that came before the wait began. After ten seconds
        // without enough answers the result is false, so a lost answer fails the test and doesn't
        // hang it.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return answered >= count; });
    }
    // Returns a copy made under the lock, so the caller can inspect it while another thread logs.
    std::vector<Logged> Events() {
        std::lock_guard lock(mutex);
        return logged;
    }

private:
    std::string status;
    std::mutex mutex;
    std::condition_variable changed;
    int answered = 0;
    std::vector<Logged> logged;
    // Not guarded by the mutex: checks have to be started from one thread at a time.
    std::vector<std::thread> checks;
};

TEST(AnalyticsThread, LevelStartIsLoggedByTheMainThreadInTheFrameAfterThePress) {
    Engine::Testing::Harness h(StartupTest::Options(nullptr));
    auto client = std::make_shared<RecordingClient>("available");
    // The client is replaced before InitAnalytics, so the dependency check goes to this one. The
    // test keeps its own shared pointer to read the events.
    QFX::Analytics::AnalyticsService::SetClient(client);
    const std::thread::id mainThread = std::this_thread::get_id();

    GameAnalytics::InitAnalytics();
    // Waiting for the worker before any frame runs makes the frame counts below independent of
    // thread timing.
    ASSERT_TRUE(client->WaitAnswered(1));
    EXPECT_TRUE(client->Events().empty()) << "the worker's answer logs nothing by itself";
    h.Step();
    EXPECT_TRUE(client->Events().empty()) << "the answer lands in the frame after, not in the start frame";
    h.Step();
    auto logged = client->Events();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].name, "level_start");
    EXPECT_EQ(logged[0].thread, mainThread);
    // Five further frames show that the answer is acted on once and not again in each frame.
    h.Step(5);
    EXPECT_EQ(client->Events().size(), 1u);
}

TEST(AnalyticsThread, AFailedCheckLogsItsErrorOnTheMainThreadAndNoEvent) {
    Engine::Testing::Harness h(StartupTest::Options(nullptr));
    auto client = std::make_shared<RecordingClient>("unavailable_other");
    QFX::Analytics::AnalyticsService::SetClient(client);

    GameAnalytics::InitAnalytics();
    ASSERT_TRUE(client->WaitAnswered(1));
    // The worker has already answered here, so the missing error line shows that reporting waits
    // for the frame loop.
    EXPECT_FALSE(h.Log().Contains("unavailable_other"));
    h.Step(2);
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error,
                            "Could not resolve all analytics dependencies: unavailable_other"),
              1);
    EXPECT_TRUE(client->Events().empty());
}

} // namespace
