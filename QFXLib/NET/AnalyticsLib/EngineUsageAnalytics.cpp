/*
 * Keeps one static set of usage-collection flags, which the launch turns off and an engine reset
 * restores to their defaults.
 */
#include "QFXLib/NET/AnalyticsLib/EngineUsageAnalytics.h"

#include "Engine/Core/Statics.h"

namespace QFX::Analytics {

EngineUsageAnalytics& EngineUsageAnalytics::Current() {
    static EngineUsageAnalytics current;
    static const bool resetRegistered =
        (Engine::Statics::OnReset([] { current = EngineUsageAnalytics{}; }), true);
    (void)resetRegistered;
    return current;
}

void EngineUsageAnalytics::SwitchOff() {
    // Current() returns a reference, so these writes change the shared flags, not a copy.
    EngineUsageAnalytics& s = Current();
    s.initializeOnStartup = false;
    s.enabled = false;
    s.performanceReporting = false;
    s.limitUserTracking = false;
    s.deviceStatistics = false;
}

} // namespace QFX::Analytics
