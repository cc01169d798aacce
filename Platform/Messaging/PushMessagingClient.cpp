/*
 * Keeps one process-wide client behind a mutex. It is created on the first request if none is
 * installed, and callers share ownership, so replacing it does not destroy a client still in use.
 */
#include "Platform/Messaging/PushMessagingClient.h"

#include "Engine/Core/Log.h"
#include "Platform/Messaging/LocalPushMessagingClient.h"

#include <mutex>
#include <utility>

namespace Platform {
namespace {

struct DefaultClient {
    std::mutex mutex;
    std::shared_ptr<PushMessagingClient> client;
};

DefaultClient& Holder() {
    // The log's state must outlive the client, which may still log while the process exits.
    Engine::Log::RemoveSink(0);
    static DefaultClient holder;
    return holder;
}

} // namespace

std::shared_ptr<PushMessagingClient> PushMessagingClient::Default() {
    DefaultClient& h = Holder();
    std::lock_guard lock(h.mutex);
    if (!h.client)
        h.client = std::make_shared<LocalPushMessagingClient>();
    return h.client;
}

void PushMessagingClient::SetDefault(std::shared_ptr<PushMessagingClient> client) {
    DefaultClient& h = Holder();
    // Declared outside the lock so the replaced client is released after the mutex; a local
    // client's destructor may wait two seconds.
    std::shared_ptr<PushMessagingClient> old;
    {
        std::lock_guard lock(h.mutex);
        old = std::exchange(h.client, std::move(client));
    }
}

} // namespace Platform
