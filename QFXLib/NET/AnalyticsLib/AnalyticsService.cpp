/*
 * Holds the shared analytics client behind a mutex, made on first request unless SetClient put one
 * in place. Both routes register a reset with the engine's statics and install the client as the
 * platform default.
 */
#include "QFXLib/NET/AnalyticsLib/AnalyticsService.h"

#include "Engine/Core/Statics.h"
#include "Engine/Storage/Paths.h"
#include "Platform/Analytics/LocalAnalyticsClient.h"
#include "QFXLib/NET/AnalyticsLib/GA/GAManager.h"

#include <mutex>
#include <utility>

namespace QFX::Analytics {

namespace {
std::mutex clientMutex;
std::shared_ptr<Platform::AnalyticsClient> client;

void ResetClient() {
    std::shared_ptr<Platform::AnalyticsClient> old;
    {
        std::lock_guard lock(clientMutex);
        old = std::move(client);
    }
    Platform::AnalyticsClient::SetDefault(nullptr);
    // old shuts down here: everything queued is written before the next boot.
}

void RegisterReset() {
    static const bool resetRegistered = (Engine::Statics::OnReset(ResetClient), true);
    (void)resetRegistered;
}
} // namespace

void AnalyticsService::SetClient(std::shared_ptr<Platform::AnalyticsClient> installed) {
    RegisterReset();
    // Declared outside the lock, so a replaced client is destroyed after the mutex is released and
    // its shutdown cannot block other callers.
    std::shared_ptr<Platform::AnalyticsClient> old;
    {
        std::lock_guard lock(clientMutex);
        old = std::exchange(client, installed);
    }
    Platform::AnalyticsClient::SetDefault(std::move(installed));
}

std::shared_ptr<Platform::AnalyticsClient> AnalyticsService::Client() {
    {
        std::lock_guard lock(clientMutex);
        if (client)
            return client;
    }
    RegisterReset();

    Platform::LocalAnalyticsClient::Config config;
    config.dataFolder = Engine::Paths::PersistentDataPath();
    if (std::shared_ptr<GAManager> setting = GAManager::Setting())
        config.forcedDependencyStatus = setting->forcedDependencyStatus;
    // Made without holding the lock, so two threads may each build one. The check below keeps the
    // first stored, and the other caller gets that one too.
    auto made = std::make_shared<Platform::LocalAnalyticsClient>(std::move(config));

    std::lock_guard lock(clientMutex);
    if (!client) {
        client = made;
        Platform::AnalyticsClient::SetDefault(client);
    }
    return client;
}

} // namespace QFX::Analytics
