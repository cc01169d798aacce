/*
 * Decides whether a network counts as reachable by asking in turn a forced state held in an
 * atomic, the mode stored in the settings store and, when that mode is auto, the system's
 * interface list. The first source that decides ends the question. The answer is not cached, so a
 * changed setting or interface shows at the next call. In auto mode no packet is sent: true means
 * a usable address exists, not that a server answers.
 */
#include "Platform/Network/NetworkReachability.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/SettingsStore.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <string>

namespace Platform {
namespace {

// 0 = ask the system, 1 = forced offline, 2 = forced online.
std::atomic<int> forced{0};

bool Routable(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        std::uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        return (ip >> 16) != 0xA9FE && ip != 0;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return !IN6_IS_ADDR_LINKLOCAL(&ip) && !IN6_IS_ADDR_LOOPBACK(&ip) && !IN6_IS_ADDR_UNSPECIFIED(&ip);
    }
    return false;
}

bool InterfaceUp() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        Engine::Log::Warning(std::string("Network reachability: cannot list the network interfaces: ") +
                             std::strerror(errno));
        return false;
    }
    bool reachable = false;
    for (const ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
        const unsigned wanted = IFF_UP | IFF_RUNNING;
        // ifa_addr can be null for an interface without an address, so it is tested before
        // Routable reads it.
        reachable = i->ifa_addr && (i->ifa_flags & wanted) == wanted && !(i->ifa_flags & IFF_LOOPBACK) &&
                    Routable(i->ifa_addr);
    }
    ::freeifaddrs(list);
    return reachable;
}

} // namespace

bool NetworkReachability::IsReachable() {
    if (int f = forced.load(); f != 0)
        return f == 2;
    switch (Mode()) {
    case NetworkMode::Online:
        return true;
    case NetworkMode::Offline:
        return false;
    case NetworkMode::Auto:
        break;
    }
    return InterfaceUp();
}

NetworkMode NetworkReachability::Mode() {
    const std::string name =
        Engine::SettingsStore::Instance().GetString(SettingKey, ModeName(NetworkMode::Auto));
    if (std::optional<NetworkMode> mode = ParseMode(name))
        return *mode;
    // Once per bad value: the question is asked at every session start and completion.
    static std::mutex mutex;
    // Holds just the last bad value, so a repeat stays quiet while a different one is reported;
    // the mutex guards it across threads.
    static std::string reported;
    std::lock_guard lock(mutex);
    if (reported != name) {
        reported = name;
        Engine::Log::Warning("Network reachability: the setting \"" + std::string(SettingKey) + "\" is '" +
                             name + "', not auto, online or offline; using auto");
    }
    return NetworkMode::Auto;
}

void NetworkReachability::SetMode(NetworkMode mode) {
    Engine::SettingsStore::Instance().SetString(SettingKey, ModeName(mode));
}

std::optional<NetworkMode> NetworkReachability::ParseMode(std::string_view name) {
    if (name == "auto")
        return NetworkMode::Auto;
    if (name == "online")
        return NetworkMode::Online;
    if (name == "offline")
        return NetworkMode::Offline;
    return std::nullopt;
}

const char* NetworkReachability::ModeName(NetworkMode mode) {
    switch (mode) {
    case NetworkMode::Online:
        return "online";
    case NetworkMode::Offline:
        return "offline";
    case NetworkMode::Auto:
        break;
    }
    return "auto";
}

void NetworkReachability::SetForcedState(std::optional<bool> reachable) {
    // No value gives 0, false gives 1 and true gives 2, the codes IsReachable tests.
    forced.store(!reachable ? 0 : *reachable ? 2 : 1);
}

} // namespace Platform
