#pragma once
// The host's addresses: IPv4 addresses of interfaces that are up
// and not loopback, in the order the system gives them.
#include "vqhostipenumerator.h"

#include "hostinterface.h"

#include <string>
#include <vector>

class VQHostIPEnumerator_linux : public VQHostIPEnumerator {
public:
    int Enumerate(char* buffer, unsigned size, unsigned* needed) override;
    // The addresses as text; empty when the interface list cannot be read.
    std::vector<std::string> Entries();
};
