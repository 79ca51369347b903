/*
 * Walks the USB printer scan for the first interface that matches the vendor, the product and an
 * optional interface number, and copies its device node into the caller's buffer.
 */
#include "findusbprinterpath.h"

#include "usbprinterscan.h"

#include <cstring>

bool FindUsbPrinterPath(int vendorId, int productId, int interfaceNumber, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return false;
    const uint16_t vid = uint16_t(vendorId & 0xFFFF);
    const uint16_t pid = uint16_t(productId & 0xFFFF);
    for (const UsbPrinterInterface& p : ScanUsbPrinterInterfaces()) {
        if (p.devNode.empty() || p.vendorId != vid || p.productId != pid)
            continue;
        if (interfaceNumber >= 0 && (!p.composite || p.interfaceNumber != interfaceNumber))
            continue;
        // The terminating zero must fit too: a 12-byte node needs an outSize of 13 or more.
        if (p.devNode.size() >= outSize)
            continue;
        std::memcpy(out, p.devNode.c_str(), p.devNode.size() + 1);
        return true;
    }
    return false;
}
