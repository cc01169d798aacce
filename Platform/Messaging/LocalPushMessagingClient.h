#pragma once
// The desktop push-messaging client. The token is 32 random bytes as 64 hex digits, made the first
// time it is asked for and kept in "<data folder>/messaging/token", so it stays the same for the
// installation across runs and client instances.

#include "Platform/Messaging/PushMessagingClient.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

class LocalPushMessagingClient final : public PushMessagingClient {
public:
    static constexpr std::size_t TokenBytes = 32;

    struct Config {
        // Makes every token task fault (a test setting of the messaging settings asset).
        bool failTokenRequest = false;
        // Empty: the persistent data folder.
        std::string dataFolder;
    };

    LocalPushMessagingClient();
    explicit LocalPushMessagingClient(Config config);
    // Waits up to ShutdownWait for token tasks still running; past that, leaves them running on
    // their own (they hold nothing of this object) with one warning line, so a quit never hangs.
    ~LocalPushMessagingClient() override;
    static constexpr std::chrono::milliseconds ShutdownWait{2000};
    LocalPushMessagingClient(const LocalPushMessagingClient&) = delete;
    LocalPushMessagingClient& operator=(const LocalPushMessagingClient&) = delete;

    AsyncTask<std::string> GetTokenAsync() override;

    std::string TokenPath() const;

private:
    std::string folder;
    bool failTokenRequest;
    // Workers count themselves out here, so the destructor can wait for them with a deadline.
    struct Running {
        std::mutex mutex;
        std::condition_variable finished;
        int count = 0;
    };
    std::shared_ptr<Running> running = std::make_shared<Running>();
    std::mutex workersMutex;
    std::vector<std::thread> workers;
};

} // namespace Platform
