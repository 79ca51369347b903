/*
 * Derives the up, non-loopback IPv4 interface list from HostInterfaces and tests addresses against
 * the broadcast addresses found there.
 */
#include "hostinterfaces.h"

#include "hostinterface.h"

#include <arpa/inet.h>
#include <net/if.h>

std::vector<LocalInterface> LocalIPv4Interfaces()
{
    std::vector<LocalInterface> out;
    for (const HostInterface& i : HostInterfaces()) {
        if (i.family != AF_INET || !(i.flags & IFF_UP) || (i.flags & IFF_LOOPBACK))
            continue;
        LocalInterface li;
        li.name = i.name;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &i.ipv4, text, sizeof text);
        li.address = text;
        // broadcast stays 0 unless the interface is flagged for broadcast and reported an address.
        if ((i.flags & IFF_BROADCAST) && i.hasBroadcast)
            li.broadcast = i.broadcast.s_addr;
        out.push_back(li);
    }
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
