#pragma once
// Our engine collects no usage statistics of its own. The app still states, in one place, that every
// such collection stays off, so a device build that links an engine with built-in reporting has the
// switches to honour. Nothing reads these flags on the desktop build.

namespace QFX::Analytics {

struct EngineUsageAnalytics {
    bool initializeOnStartup = false;
    bool enabled = false;
    bool performanceReporting = false;
    bool limitUserTracking = false;
    bool deviceStatistics = false;

    // The process-wide switches (reset with the engine's statics).
    static EngineUsageAnalytics& Current();
    // Every collection off, user tracking not limited (the launch's choice).
    static void SwitchOff();
};

} // namespace QFX::Analytics
