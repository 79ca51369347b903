/*
 * Lists the host's IPv4 interfaces through getifaddrs and checks an address against their
 * broadcast addresses.
 */
#include "hostinterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

std::vector<LocalInterface> LocalIPv4Interfaces()
{
    std::vector<LocalInterface> out;
    ifaddrs* list = nullptr;
    // On failure the list stays empty and there is nothing to free.
    if (getifaddrs(&list) != 0)
        return out;
    for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
        // Entries with no address or a non-IPv4 address are skipped, so each IPv4 address yields
        // one entry.
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(ifa->ifa_flags & IFF_UP) || (ifa->ifa_flags & IFF_LOOPBACK))
            continue;
        LocalInterface li;
        li.name = ifa->ifa_name ? ifa->ifa_name : "";
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(ifa->ifa_addr)->sin_addr, text, sizeof text);
        li.address = text;
        // broadcast stays 0 unless the interface is flagged for broadcast and reports an IPv4
        // broadcast address.
        if ((ifa->ifa_flags & IFF_BROADCAST) && ifa->ifa_broadaddr && ifa->ifa_broadaddr->sa_family == AF_INET)
            li.broadcast = reinterpret_cast<sockaddr_in*>(ifa->ifa_broadaddr)->sin_addr.s_addr;
        out.push_back(li);
    }
    freeifaddrs(list);
    return out;
}

bool IsBroadcastAddress(uint32_t address)
{
    if (address == 0xFFFFFFFFu)
        return true;
    for (const LocalInterface& li : LocalIPv4Interfaces())
        if (li.broadcast && li.broadcast == address)
            return true;
    return false;
}
