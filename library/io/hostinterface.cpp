/*
 * Lists the host's interface addresses from getifaddrs, unless a test has installed a replacement
 * source. The source pointer is atomic, so it can be swapped while other threads read the list.
 */
#include "hostinterface.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <atomic>

namespace {
std::atomic<HostInterfaceSource> g_source{nullptr};

std::vector<HostInterface> SystemInterfaces()
{
    std::vector<HostInterface> list;
    ifaddrs* head = nullptr;
    if (getifaddrs(&head) != 0)
        return list;
    // Entries without an address are kept too, with their family left as AF_UNSPEC.
    for (ifaddrs* it = head; it; it = it->ifa_next) {
        HostInterface entry;
        entry.name = it->ifa_name ? it->ifa_name : "";
        entry.flags = it->ifa_flags;
        if (it->ifa_addr) {
            entry.family = it->ifa_addr->sa_family;
            if (entry.family == AF_INET)
                entry.ipv4 = reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr;
        }
        if ((it->ifa_flags & IFF_BROADCAST) && it->ifa_broadaddr && it->ifa_broadaddr->sa_family == AF_INET) {
            entry.hasBroadcast = true;
            entry.broadcast = reinterpret_cast<const sockaddr_in*>(it->ifa_broadaddr)->sin_addr;
        }
        list.push_back(entry);
    }
    freeifaddrs(head);
    return list;
}
} // namespace

void SetHostInterfaceSourceForTest(HostInterfaceSource source) { g_source = source; }

std::vector<HostInterface> HostInterfaces()
{
    // Loaded once, so that the null check and the call use the same source.
    HostInterfaceSource source = g_source;
    return source ? source() : SystemInterfaces();
}
