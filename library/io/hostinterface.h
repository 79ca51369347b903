#pragma once
// The host's network interfaces as getifaddrs gives them, one entry per address,
// in the order the system gives them. Every reader of the host's addresses goes
// through HostInterfaces() so that tests can replace the list in one place.
#include <netinet/in.h>

#include <string>
#include <vector>

struct HostInterface {
    std::string name;
    unsigned flags = 0; // IFF_* bits
    int family = AF_UNSPEC;
    in_addr ipv4{};            // meaningful when family is AF_INET
    bool hasBroadcast = false; // IFF_BROADCAST with an IPv4 broadcast address
    in_addr broadcast{};       // meaningful when hasBroadcast
};

// Where the interface list comes from; tests inject a fixed list.
using HostInterfaceSource = std::vector<HostInterface> (*)();
// nullptr restores getifaddrs.
void SetHostInterfaceSourceForTest(HostInterfaceSource source);

// Empty when the system list cannot be read.
std::vector<HostInterface> HostInterfaces();
