#pragma once
// The local queues of the CUPS server, in the server's order. No network browsing;
// a server that cannot be reached or stops answering gives 0 entries and needed 0
// after the client's wait limit.
#include "vqprnioenumerator.h"

#include <string>
#include <vector>

class VQPrnIOEnumerator_cups : public VQPrnIOEnumerator {
public:
    int Enumerate(char* buffer, unsigned size, unsigned* needed) override;
    std::vector<std::string> Entries();
};
