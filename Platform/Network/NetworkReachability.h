#pragma once
// Whether the device can reach a network. The answer follows the "network" setting of the engine's
// settings store:
//   auto    (the default) some interface other than loopback is up, running and has an address that
//           can route beyond the link (IPv4 169.254/16 and IPv6 fe80::/10 do not count);
//   online  always reachable;
//   offline never reachable.
// The app sets it from its --network option, so a run (a test, a script) never depends on the
// machine's network unless it asks for auto.

#include <optional>
#include <string_view>

namespace Platform {

enum class NetworkMode { Auto, Online, Offline };

class NetworkReachability {
public:
    // The settings store key that holds the mode's name.
    static constexpr const char* SettingKey = "network";

    // The one question the rest of the app asks.
    static bool IsReachable();

    // The stored mode; a value that names no mode is reported once and read as auto.
    static NetworkMode Mode();
    // Stores the mode in the settings store (kept on disk with the other settings).
    static void SetMode(NetworkMode mode);
    // "auto", "online" or "offline"; anything else is empty.
    static std::optional<NetworkMode> ParseMode(std::string_view name);
    static const char* ModeName(NetworkMode mode);

    // Replaces the answer, whatever the mode, until cleared with std::nullopt (in-process tests play
    // offline and online this way without touching the stored setting).
    static void SetForcedState(std::optional<bool> reachable);
};

} // namespace Platform
