#include "Platform/Analytics/AnalyticsClient.h"

#include "Engine/Core/Log.h"
#include "Platform/Analytics/LocalAnalyticsClient.h"

#include <mutex>
#include <utility>

namespace Platform {
namespace {

struct DefaultClient {
    std::mutex mutex;
    std::shared_ptr<AnalyticsClient> client;
};

DefaultClient& Holder() {
    // The log's own state must outlive this holder, whose last client writes (and may log) while
    // the process exits; statics are destroyed in reverse order of construction.
    Engine::Log::RemoveSink(0);
    static DefaultClient holder;
    return holder;
}

} // namespace

std::shared_ptr<AnalyticsClient> AnalyticsClient::Default() {
    DefaultClient& h = Holder();
    std::lock_guard lock(h.mutex);
    if (!h.client)
        h.client = std::make_shared<LocalAnalyticsClient>();
    return h.client;
}

void AnalyticsClient::SetDefault(std::shared_ptr<AnalyticsClient> client) {
    DefaultClient& h = Holder();
    std::shared_ptr<AnalyticsClient> old;
    {
        std::lock_guard lock(h.mutex);
        old = std::exchange(h.client, std::move(client));
    }
    // old is released here, outside the lock: a client that shuts down may take a while.
}

} // namespace Platform
