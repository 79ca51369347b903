/*
 * Turns IPv4 text into network-order addresses, trying a literal first and the resolver only for
 * names. It also checks an address against the limited broadcast address and each interface's
 * broadcast address.
 */
#include "ipv4address.h"

#include "hostinterface.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

bool ParseIPv4(const char* text, uint32_t* address)
{
    if (!text || !*text)
        return false;
    in_addr a{};
    if (inet_pton(AF_INET, text, &a) != 1)
        return false;
    *address = a.s_addr;
    return true;
}

bool ResolveIPv4(const char* host, uint32_t* address)
{
    if (!host || !*host)
        return false;
    if (ParseIPv4(host, address))
        return true;
    if (std::strspn(host, "0123456789.") == std::strlen(host))
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // Only the first IPv4 result is used; SOCK_STREAM keeps the list to one entry per address
    // instead of one per socket type.
    if (getaddrinfo(host, nullptr, &hints, &list) != 0 || !list)
        return false;
    bool found = false;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addr) {
            *address = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
            found = true;
            break;
        }
    }
    freeaddrinfo(list);
    return found;
}

bool IsBroadcastIPv4(uint32_t address)
{
    if (address == htonl(INADDR_BROADCAST))
        return true;
    for (const HostInterface& i : HostInterfaces())
        if ((i.flags & IFF_BROADCAST) && i.hasBroadcast && i.broadcast.s_addr == address)
            return true;
    return false;
}
