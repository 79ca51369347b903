/*
 * Entries keeps only those host interfaces that are IPv4, up and not loopback, and formats each
 * address in dotted text. Enumerate packs the resulting list through FillListFrom.
 */
#include "vqhostipenumerator_linux.h"

#include "listbuilder.h"

#include <arpa/inet.h>
#include <net/if.h>

std::vector<std::string> VQHostIPEnumerator_linux::Entries()
{
    std::vector<std::string> entries;
    for (const HostInterface& i : HostInterfaces()) {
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
