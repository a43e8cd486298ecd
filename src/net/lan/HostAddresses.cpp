/*
 * Walks the system's interface list and sorts the IPv4 addresses into two groups, which are joined
 * at the end.
 */
#include "net/lan/HostAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace vm {

std::vector<std::string> HostAddresses() {
    std::vector<std::string> reachable;
    std::vector<std::string> loopback;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {"127.0.0.1"};
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface may have no address at all, so the null check must come before the family
        // is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) continue;
        auto& into = (entry->ifa_flags & IFF_LOOPBACK) != 0 ? loopback : reachable;
        // Duplicates are dropped within a group, keeping the system's order.
        if (std::find(into.begin(), into.end(), text) == into.end()) into.emplace_back(text);
    }
    // The texts are copied by now, so the list can go.
    freeifaddrs(list);
    reachable.insert(reachable.end(), loopback.begin(), loopback.end());
    return reachable;
}

}  // namespace vm
