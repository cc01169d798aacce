#pragma once
// The analytics client the app reports to. A device build would put the vendor's library behind
// this interface; the desktop build records events locally (LocalAnalyticsClient).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Platform {

// A named event parameter: an integer, a floating-point number or a string.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;

    AnalyticsParameter(std::string name, std::int64_t value) : name(std::move(name)), value(value) {}
    AnalyticsParameter(std::string name, int value) : name(std::move(name)), value(std::int64_t{value}) {}
    AnalyticsParameter(std::string name, double value) : name(std::move(name)), value(value) {}
    AnalyticsParameter(std::string name, std::string value)
        : name(std::move(name)), value(std::move(value)) {}
    AnalyticsParameter(std::string name, const char* value)
        : name(std::move(name)), value(std::string(value)) {}
};

// The service's predefined names.
namespace AnalyticsNames {
inline constexpr const char* EventLevelStart = "level_start";
inline constexpr const char* EventLevelEnd = "level_end";
inline constexpr const char* ParameterLevelName = "level_name";
} // namespace AnalyticsNames

// Answers of the dependency check; anything but Available means the client cannot record.
namespace DependencyStatus {
inline constexpr const char* Available = "available";
inline constexpr const char* UnavailableOther = "unavailable_other";
} // namespace DependencyStatus

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    // Checks what the client needs to run; onChecked gets the status on a worker thread.
    virtual void CheckDependenciesAsync(std::function<void(std::string status)> onChecked) = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    // Off: events and user properties handed in are dropped, not kept for later.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // Blocks until everything handed in so far is stored.
    virtual void Flush() = 0;

    // The app's client, made on first use (a LocalAnalyticsClient in the persistent data folder)
    // unless SetDefault installed another. Safe from any thread. The one made on first use is shut
    // down at process exit, so queued events are written then too.
    static std::shared_ptr<AnalyticsClient> Default();
    static void SetDefault(std::shared_ptr<AnalyticsClient> client);
};

} // namespace Platform
