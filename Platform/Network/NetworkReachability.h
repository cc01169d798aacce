#pragma once
// Whether the device can reach a network: some interface other than loopback is up, running and
// has an address that can route beyond the link (IPv4 169.254/16 and IPv6 fe80::/10 do not count).

#include <optional>

namespace Platform {

class NetworkReachability {
public:
    static bool IsReachable();
    // Replaces the answer until cleared with std::nullopt, so tests can play offline and online.
    static void SetForcedState(std::optional<bool> reachable);
};

} // namespace Platform
