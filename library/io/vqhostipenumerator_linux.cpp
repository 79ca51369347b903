#include "vqhostipenumerator_linux.h"

#include "listbuilder.h"

#include <arpa/inet.h>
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
    for (ifaddrs* it = head; it; it = it->ifa_next) {
        HostInterface entry;
        entry.name = it->ifa_name ? it->ifa_name : "";
        entry.flags = it->ifa_flags;
        if (it->ifa_addr) {
            entry.family = it->ifa_addr->sa_family;
            if (entry.family == AF_INET)
                entry.ipv4 = reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr;
        }
        list.push_back(entry);
    }
    freeifaddrs(head);
    return list;
}
} // namespace

void SetHostInterfaceSourceForTest(HostInterfaceSource source) { g_source = source; }

std::vector<std::string> VQHostIPEnumerator_linux::Entries()
{
    HostInterfaceSource source = g_source;
    std::vector<HostInterface> interfaces = source ? source() : SystemInterfaces();
    std::vector<std::string> entries;
    for (const HostInterface& i : interfaces) {
        if (i.family != AF_INET || !(i.flags & IFF_UP) || (i.flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &i.ipv4, text, sizeof text))
            entries.push_back(text);
    }
    return entries;
}

int VQHostIPEnumerator_linux::Enumerate(char* buffer, unsigned size, unsigned* needed)
{
    return FillListFrom([this] { return Entries(); }, buffer, size, needed);
}
