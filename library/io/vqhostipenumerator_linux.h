#pragma once
// The host's addresses from getifaddrs: IPv4 addresses of interfaces that are up
// and not loopback, in the order the system gives them.
#include "vqhostipenumerator.h"

#include <netinet/in.h>

#include <string>
#include <vector>

struct HostInterface {
    std::string name;
    unsigned flags = 0; // IFF_* bits
    int family = AF_UNSPEC;
    in_addr ipv4{}; // meaningful when family is AF_INET
};

// Where the interface list comes from; tests inject a fixed list.
using HostInterfaceSource = std::vector<HostInterface> (*)();
// nullptr restores getifaddrs.
void SetHostInterfaceSourceForTest(HostInterfaceSource source);

class VQHostIPEnumerator_linux : public VQHostIPEnumerator {
public:
    int Enumerate(char* buffer, unsigned size, unsigned* needed) override;
    // The addresses as text; empty when the interface list cannot be read.
    std::vector<std::string> Entries();
};
