#include "Platform/Network/NetworkReachability.h"

#include "Engine/Core/Log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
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

} // namespace

bool NetworkReachability::IsReachable() {
    if (int f = forced.load(); f != 0)
        return f == 2;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        Engine::Log::Warning(std::string("Network reachability: cannot list the network interfaces: ") +
                             std::strerror(errno));
        return false;
    }
    bool reachable = false;
    for (const ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
        const unsigned wanted = IFF_UP | IFF_RUNNING;
        reachable = i->ifa_addr && (i->ifa_flags & wanted) == wanted && !(i->ifa_flags & IFF_LOOPBACK) &&
                    Routable(i->ifa_addr);
    }
    ::freeifaddrs(list);
    return reachable;
}

void NetworkReachability::SetForcedState(std::optional<bool> reachable) {
    forced.store(!reachable ? 0 : *reachable ? 2 : 1);
}

} // namespace Platform
