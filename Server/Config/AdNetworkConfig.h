#pragma once
// The ad network's behaviour, from the server's JSON config: per format the fill rate, an added
// latency and an optional error answer, the unit ids it knows, and the seed of its fill decisions
// (so a test sees the same fills every run).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AdsServer {

struct ErrorAnswer {
    int status = 500;
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type = "coins";
    int amount = 10;
};

struct FormatConfig {
    double fillRate = 1.0;
    int latencyMs = 0;
    std::optional<ErrorAnswer> error;
    std::int64_t valueMicros = 0; // what an impression earns, reported in the "paid" notification
    std::optional<Reward> reward; // rewarded ads only
};

struct AdNetworkConfig {
    std::uint64_t seed = 1;
    std::map<std::string, FormatConfig> formats; // every known format, defaults filled in
    std::map<std::string, std::string> units;    // unit id -> format
};

// The formats an ad can have, in the order they are listed.
const std::vector<std::string>& AdFormats();
bool IsAdFormat(std::string_view format);

// Longest latency a config may ask for; a handler never sleeps longer.
inline constexpr int MaxLatencyMs = 60000;

// Parses and checks a config; false with `error` naming `source` and the field that is wrong.
bool ParseAdNetworkConfig(std::string_view json, const std::string& source, AdNetworkConfig& out,
                          std::string& error);

} // namespace AdsServer
