#include "ipv4address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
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
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool hit = false;
    for (ifaddrs* ifa = list; ifa && !hit; ifa = ifa->ifa_next) {
        if (!(ifa->ifa_flags & IFF_BROADCAST) || !ifa->ifa_broadaddr || ifa->ifa_broadaddr->sa_family != AF_INET)
            continue;
        hit = reinterpret_cast<const sockaddr_in*>(ifa->ifa_broadaddr)->sin_addr.s_addr == address;
    }
    freeifaddrs(list);
    return hit;
}
