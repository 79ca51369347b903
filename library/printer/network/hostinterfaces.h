#pragma once
// The host's IPv4 interfaces that are up and not loopback, as the network search
// uses them: each address with its interface name and broadcast address.
#include <cstdint>
#include <string>
#include <vector>

struct LocalInterface {
    std::string name;       // "eth0"
    std::string address;    // dotted text
    uint32_t broadcast = 0; // network order; 0 when the interface has none
};

std::vector<LocalInterface> LocalIPv4Interfaces();
// 255.255.255.255 or the broadcast address of one of the host's interfaces.
bool IsBroadcastAddress(uint32_t networkOrderAddress);
