#pragma once
// The value types of the mobile ads SDK interface: formats, errors, paid values, rewards, banner
// sizes, request settings and the start-up status. A device build's SDK maps its own types onto
// these; the local stand-in fills them from the ad server's answers.

#include <cstdint>
#include <map>
#include <string>

namespace Platform::Ads {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

// The ad server's name of a format: "banner", "interstitial", "rewarded", "app_open".
const char* AdFormatName(AdFormat format);

// Error codes the SDK reports, numbered as the network's SDKs number them.
namespace ErrorCode {
inline constexpr int Internal = 0;
inline constexpr int InvalidRequest = 1;
inline constexpr int Network = 2;
inline constexpr int NoFill = 3;
inline constexpr int AlreadyShown = 4;   // a full-screen ad is shown at most once
inline constexpr int NotReady = 5;       // shown after Destroy, or while another full-screen ad is up
inline constexpr int CreativeFailed = 6; // the creative could not be decoded or played
} // namespace ErrorCode

struct AdError {
    int code = ErrorCode::Internal;
    std::string message;
    std::string domain = "borrik.adnet";
    // "code N: message (domain)".
    std::string ToString() const;
};

enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

// What an impression earned.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
    PrecisionType precision = PrecisionType::Unknown;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// A banner size in density-independent pixels; a full-width size is as wide as the screen.
struct AdSize {
    int width = 320;
    int height = 50;
    bool fullWidth = false;

    static AdSize Banner() { return {320, 50, false}; }
    static AdSize IABBanner() { return {468, 60, false}; }
    static AdSize Leaderboard() { return {728, 90, false}; }
    static AdSize SmartBanner() { return {0, 90, true}; }
};

enum class AdPosition { Top, Bottom };

enum class TagForChildDirectedTreatment { Unspecified, False, True };

struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
};

// Per-request settings. The app adds nothing of its own: the SDK tags every request as configured.
struct AdRequest {};

// Which network answered a load.
struct ResponseInfo {
    std::string responseId;       // the ad's id on the server
    std::string adapterClassName; // the mediation adapter that served it
    std::string ToString() const;
};

struct AdapterStatus {
    enum class State { NotReady, Ready };
    State initializationState = State::NotReady;
    std::string description;
    int latencyMillis = 0;
};

// Start-up status per mediation adapter, keyed by the adapter's class name.
using InitializationStatus = std::map<std::string, AdapterStatus>;

const char* AdapterStateName(AdapterStatus::State state);

} // namespace Platform::Ads
