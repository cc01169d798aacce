#pragma once
// The push-messaging client: hands out this installation's registration token. A device build
// would put the vendor's library behind this interface; the desktop build keeps a token of its own
// (LocalPushMessagingClient).

#include "Platform/Common/AsyncTask.h"

#include <memory>
#include <string>

namespace Platform {

class PushMessagingClient {
public:
    virtual ~PushMessagingClient() = default;

    // Completes on a worker thread with the token, or faults with a message saying why.
    virtual AsyncTask<std::string> GetTokenAsync() = 0;

    // The app's client, made on first use (a LocalPushMessagingClient in the persistent data
    // folder) unless SetDefault installed another. Safe from any thread.
    static std::shared_ptr<PushMessagingClient> Default();
    static void SetDefault(std::shared_ptr<PushMessagingClient> client);
};

} // namespace Platform
