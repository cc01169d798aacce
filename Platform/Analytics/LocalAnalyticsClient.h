#pragma once
// The desktop analytics client: every event becomes one JSON line in
// "<data folder>/analytics/events.jsonl":
//     {"time": <seconds since epoch>, "name": "...", "params": {...}}
// and the user properties are kept as one JSON object in "analytics/user_properties.json".
// The calling thread only queues; a writer thread appends. Flush, Shutdown and the destructor
// write out everything queued, so no event is lost when the app quits.

#include "Platform/Analytics/AnalyticsClient.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace Platform {

class LocalAnalyticsClient final : public AnalyticsClient {
public:
    struct Config {
        // Non-empty: the dependency check answers this status instead of checking (a test setting
        // of the analytics settings asset).
        std::string forcedDependencyStatus;
        // Empty: the persistent data folder.
        std::string dataFolder;
    };

    explicit LocalAnalyticsClient(Config config = {});
    ~LocalAnalyticsClient() override;
    LocalAnalyticsClient(const LocalAnalyticsClient&) = delete;
    LocalAnalyticsClient& operator=(const LocalAnalyticsClient&) = delete;

    // Answers "available" when the analytics folder exists or can be made, "unavailable_other"
    // when it cannot, or the forced status.
    void CheckDependenciesAsync(std::function<void(std::string status)> onChecked) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void Flush() override;
    // Writes what is queued, waits for running dependency checks and stops the writer. Calls made
    // after it are written on the calling thread.
    void Shutdown();

    std::string EventsPath() const;
    std::string UserPropertiesPath() const;

private:
    struct Item {
        bool isProperty = false;
        std::int64_t time = 0;
        std::string name;
        std::string value; // user property value
        std::vector<AnalyticsParameter> parameters;
    };

    void Enqueue(Item item);
    void WriterLoop();
    void Write(std::vector<Item>& items, bool sync);
    void LoadUserProperties();

    std::string folder;
    std::string forcedStatus;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable written;
    std::deque<Item> queue;
    std::uint64_t queuedCount = 0;
    std::uint64_t writtenCount = 0;
    std::uint64_t syncedCount = 0;
    std::uint64_t syncRequestedAt = 0; // a Flush waits for a sync covering this many items
    bool collectionEnabled = true;
    bool stopping = false;
    bool stopped = false;
    std::thread writer;

    std::mutex writeMutex; // the writer and post-shutdown calls never write at once
    std::map<std::string, std::string> userProperties;
    bool userPropertiesLoaded = false;

    std::mutex checksMutex;
    std::vector<std::thread> checks;
};

} // namespace Platform
