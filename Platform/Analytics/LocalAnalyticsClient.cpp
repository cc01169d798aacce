/*
 * Turns events and user properties into queued items that one writer thread drains in batches,
 * appending events as lines and rewriting the property file whole. Item counters tie Flush to the
 * writer: it notes how many items were queued and waits until a synced batch has covered that
 * many. Once a shutdown has drained the queue, Enqueue writes on the caller's thread instead.
 * mutex guards the queue and counters, writeMutex the writing and the property map, checksMutex
 * the list of check threads.
 */
#include "Platform/Analytics/LocalAnalyticsClient.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/Paths.h"

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>

namespace Platform {
namespace {

using Engine::Files;
using Engine::Paths;

constexpr std::size_t MaxUserPropertiesBytes = 1024 * 1024;

// Text that is not valid UTF-8 is replaced, not allowed to abort the whole batch.
template <class J> std::string Dump(const J& json) {
    return json.dump(-1, ' ', false, J::error_handler_t::replace);
}

// The ordered JSON type keeps keys as inserted. Time 5, name "level_start" and level_name "3" give
// {"time":5,"name":"level_start","params":{"level_name":"3"}}. A repeated parameter name keeps its
// first position but takes the last value.
std::string EventLine(std::int64_t time, const std::string& name,
                      const std::vector<AnalyticsParameter>& params) {
    nlohmann::ordered_json line;
    line["time"] = time;
    line["name"] = name;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& p : params)
        std::visit([&](const auto& v) { values[p.name] = v; }, p.value);
    line["params"] = std::move(values);
    return Dump(line) + "\n";
}

} // namespace

LocalAnalyticsClient::LocalAnalyticsClient(Config config)
    : folder(Paths::Join(config.dataFolder.empty() ? Paths::PersistentDataPath() : config.dataFolder,
                         "analytics")),
      forcedStatus(std::move(config.forcedDependencyStatus)) {
    // Started in the body, not the initializer list: writeMutex and the property map are declared
    // after writer, so an earlier start could let the loop use them before they exist.
    writer = std::thread([this] { WriterLoop(); });
}

LocalAnalyticsClient::~LocalAnalyticsClient() {
    Shutdown();
}

std::string LocalAnalyticsClient::EventsPath() const {
    return Paths::Join(folder, "events.jsonl");
}
std::string LocalAnalyticsClient::UserPropertiesPath() const {
    return Paths::Join(folder, "user_properties.json");
}

void LocalAnalyticsClient::CheckDependenciesAsync(std::function<void(std::string status)> onChecked) {
    std::lock_guard lock(checksMutex);
    // The thread works on its own copies of the folder and status. Shutdown joins it, so onChecked
    // has to return before a shutdown can finish.
    checks.emplace_back([folder = folder, forced = forcedStatus, onChecked = std::move(onChecked)] {
        std::string status = forced;
        if (status.empty())
            status = Files::CreateDirectories(folder) ? DependencyStatus::Available
                                                      : DependencyStatus::UnavailableOther;
        if (onChecked)
            onChecked(status);
    });
}

void LocalAnalyticsClient::LogEvent(std::string_view name) {
    LogEvent(name, {});
}

void LocalAnalyticsClient::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    Item item;
    item.time =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    item.name = name;
    item.parameters = std::move(parameters);
    Enqueue(std::move(item));
}

void LocalAnalyticsClient::SetUserProperty(std::string_view name, std::string_view value) {
    Item item;
    item.isProperty = true;
    item.name = name;
    item.value = value;
    Enqueue(std::move(item));
}

void LocalAnalyticsClient::SetAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex);
    collectionEnabled = enabled;
}

// Collection is tested first, so switching it off also drops calls made after shutdown. Items
// already queued are still written.
void LocalAnalyticsClient::Enqueue(Item item) {
    std::unique_lock lock(mutex);
    if (!collectionEnabled)
        return;
    if (stopped) {
        // The writer has ended, so the item is written here and synced. The mutex is released
        // first so that file work does not hold up other callers.
        lock.unlock();
        std::vector<Item> one;
        one.push_back(std::move(item));
        Write(one, true);
        return;
    }
    queue.push_back(std::move(item));
    ++queuedCount;
    wake.notify_one();
}

// With 5 items queued and 3 synced, target is 5 and the wait ends once syncedCount reaches 5.
// Items queued later are not waited for, and if everything is already synced it returns at once.
void LocalAnalyticsClient::Flush() {
    std::unique_lock lock(mutex);
    std::uint64_t target = queuedCount;
    syncRequestedAt = std::max(syncRequestedAt, target);
    wake.notify_one();
    written.wait(lock, [&] { return stopped || syncedCount >= target; });
}

// May run twice, as when the destructor follows an explicit call: the joinable test and the
// emptied check list leave the second run nothing to join.
void LocalAnalyticsClient::Shutdown() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    if (writer.joinable())
        writer.join();
    std::vector<std::thread> running;
    {
        std::lock_guard lock(checksMutex);
        // Taken out under the lock but joined without it, so a check's callback that starts
        // another check is not blocked by this thread.
        running.swap(checks);
    }
    for (std::thread& check : running)
        if (check.joinable())
            check.join();
}

void LocalAnalyticsClient::WriterLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || !queue.empty() || syncRequestedAt > syncedCount; });
        std::vector<Item> batch(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
        queue.clear();
        // Decided under the same lock that emptied the queue, so a Flush arriving during the write
        // is not counted as served unless its items are in this batch.
        bool sync = stopping || syncRequestedAt > syncedCount;
        lock.unlock();
        Write(batch, sync);
        lock.lock();
        writtenCount += batch.size();
        // A sync accounts for earlier unsynced batches too: after unsynced batches of 2 and 1, a
        // synced batch of 2 moves syncedCount from 0 to 5.
        if (sync)
            syncedCount = writtenCount;
        // Items may have been queued while the batch was being written, so a stopping writer goes
        // round again until the queue is empty.
        if (stopping && queue.empty()) {
            // From here on the callers write themselves, so nothing can be left in the queue.
            stopped = true;
            written.notify_all();
            return;
        }
        written.notify_all();
    }
}

void LocalAnalyticsClient::Write(std::vector<Item>& items, bool sync) {
    std::lock_guard lock(writeMutex);
    std::string lines;
    std::size_t events = 0;
    bool propertiesChanged = false;
    for (Item& item : items) {
        if (!item.isProperty) {
            lines += EventLine(item.time, item.name, item.parameters);
            ++events;
            continue;
        }
        // Loaded before the first property is set, so values stored by earlier runs survive the
        // rewrite and the new value wins over a stored one.
        if (!userPropertiesLoaded) {
            userPropertiesLoaded = true;
            LoadUserProperties();
        }
        userProperties[item.name] = std::move(item.value);
        propertiesChanged = true;
    }
    // An empty batch has work only when a Flush asks to sync events that earlier batches appended
    // without syncing; the append below then adds no text.
    if (items.empty() && !(sync && Files::Exists(EventsPath())))
        return;

    if (Engine::FileResult made = Files::CreateDirectories(folder); !made) {
        Engine::Log::Error("Analytics: cannot record " + std::to_string(items.size()) +
                           " item(s): " + made.error);
        return;
    }
    if (events > 0 || (sync && Files::Exists(EventsPath()))) {
        if (Engine::FileResult appended = Files::Append(EventsPath(), lines, sync); !appended)
            Engine::Log::Error("Analytics: cannot record " + std::to_string(events) +
                               " event(s): " + appended.error);
    }
    // Written once per batch from the whole map, so several values set for one name in a batch
    // cost one write and the last one stays.
    if (propertiesChanged) {
        nlohmann::json all = userProperties;
        if (Engine::FileResult saved = Files::WriteAtomically(UserPropertiesPath(), Dump(all) + "\n"); !saved)
            Engine::Log::Error("Analytics: cannot store the user properties: " + saved.error);
    }
}

void LocalAnalyticsClient::LoadUserProperties() {
    std::string path = UserPropertiesPath();
    if (!Files::Exists(path))
        return;
    Engine::FileReadResult read = Files::ReadBounded(path, MaxUserPropertiesBytes);
    std::string error = read.error;
    if (read) {
        // With exceptions off, unreadable text parses to a discarded value, which is not an object
        // and so fails the same test as [1]; {"a":1} fails on its number. Either way the file is
        // moved aside, so the next property write does not replace it.
        nlohmann::json parsed = nlohmann::json::parse(read.bytes, nullptr, false);
        bool valid = parsed.is_object();
        for (auto it = parsed.begin(); valid && it != parsed.end(); ++it)
            valid = it->is_string();
        if (valid) {
            userProperties = parsed.get<std::map<std::string, std::string>>();
            return;
        }
        error = "cannot parse " + path + ": expected an object of strings";
    }
    Engine::FileMoveResult moved = Files::MoveAside(path);
    Engine::Log::Error("Analytics: " + error + "; " + (moved ? "kept it as " + moved.newPath : moved.error) +
                       "; starting with no user properties");
}

} // namespace Platform
