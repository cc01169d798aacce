#pragma once
// The app's analytics client, made once per run in the persistent data folder. The "GA setting"
// asset may force the answer of the dependency check (a test setting); the client is made the
// first time anything needs it, so the setting applies from the launch's dependency check on.

#include "Platform/Analytics/AnalyticsClient.h"

#include <memory>

namespace QFX::Analytics {

class AnalyticsService {
public:
    // The process-wide client, also installed as the platform's default client. Safe from any
    // thread once made; the launch makes it on the main thread.
    static std::shared_ptr<Platform::AnalyticsClient> Client();
    // Installs another client in place of the local one (a device build's vendor client, a test's
    // recorder); it is dropped with the engine's statics like the local one.
    static void SetClient(std::shared_ptr<Platform::AnalyticsClient> client);
};

} // namespace QFX::Analytics
