/*
 * Opens a USB printer from a name of the form "VID:0x1A2B,PID:0x3C4D" with an optional ",MI:01".
 * The ids are read from fixed character positions and passed to the virtual Open, which a platform
 * class overrides to do the actual open.
 */
#include "vqusbbaseonvidpidio.h"

#include <cstdlib>
#include <cstring>
#include <string>

bool VQUsbBaseOnVidPidIO::Open(int, int, int)
{
    BeginOpen();
    return false;
}

bool VQUsbBaseOnVidPidIO::Open(int vendorId, int productId) { return Open(vendorId, productId, -1); }

bool VQUsbBaseOnVidPidIO::AlwaysTrue(int, int, int) { return true; }

bool VQUsbBaseOnVidPidIO::BaseOpen(const char* name)
{
    BeginOpen();
    if (!name)
        return false;
    // Only the length is checked: characters that are not digits at the fixed places parse as 0.
    const size_t length = std::strlen(name);
    if (length != 21 && length != 27)
        return false;
    // Only the fixed places are read: "0x" and four digits at 4 and 15, two digits at 25.
    auto number = [&](size_t pos, size_t count, int base) {
        return int(std::strtol(std::string(name + pos, count).c_str(), nullptr, base));
    };
    // strtol with base 16 accepts the "0x" prefix: "VID:0x1A2B,PID:0x3C4D,MI:01" gives vendor
    // 0x1A2B, product 0x3C4D and interface 1.
    const int vendorId = number(4, 6, 16);
    const int productId = number(15, 6, 16);
    if (length == 21)
        Open(vendorId, productId);
    else
        Open(vendorId, productId, number(25, 2, 10));
    // Reports the open flag rather than Open's return value.
    return opened;
}
