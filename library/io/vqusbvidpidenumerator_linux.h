#pragma once
// One "VID:0x%04X,PID:0x%04X" name per USB printer interface that has a usblp
// device, followed by ",MI:%02d" with the interface number on a composite device.
#include "vqusbvidpidenumerator.h"

#include <string>
#include <vector>

class VQUsbVidPidEnumerator_linux : public VQUsbVidPidEnumerator {
public:
    struct IdPair {
        int vendorId;
        int productId;
    };
    VQUsbVidPidEnumerator_linux() = default;
    // Keeps only interfaces that match one of the pairs. An id of 0..65534 must be
    // equal; any other value matches every id. No pairs: no filter.
    VQUsbVidPidEnumerator_linux(int filterCount, const IdPair* filterList);

    int Enumerate(char* buffer, unsigned size, unsigned* needed) override;
    std::vector<std::string> Entries();

private:
    bool Matches(int vendorId, int productId) const;

    int filterCount = 0;
    std::vector<IdPair> filterList;
};
