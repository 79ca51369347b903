/*
 * Lists connected USB printer interfaces whose ids pass an optional filter, producing names in the
 * "VID:0x%04X,PID:0x%04X[,MI:%02d]" form. Entries builds the list from a fresh scan each time, and
 * Enumerate hands it to FillListFrom to fill the caller's buffer and report the size it needs.
 */
#include "vqusbvidpidenumerator_linux.h"

#include "listbuilder.h"
#include "usbprinterscan.h"

#include <cstdio>

VQUsbVidPidEnumerator_linux::VQUsbVidPidEnumerator_linux(int count, const IdPair* list)
{
    // A non-positive count or null list leaves the filter empty, so every device matches.
    if (count > 0 && list) {
        filterList.assign(list, list + count);
        filterCount = count;
    }
}

bool VQUsbVidPidEnumerator_linux::Matches(int vendorId, int productId) const
{
    if (filterCount == 0)
        return true;
    // An id below 0 or above 65534 acts as a wildcard: the pair {0x1A2B, -1} matches every product
    // of vendor 0x1A2B.
    auto fits = [](int wanted, int actual) { return wanted < 0 || wanted > 65534 || wanted == actual; };
    for (const IdPair& p : filterList)
        if (fits(p.vendorId, vendorId) && fits(p.productId, productId))
            return true;
    return false;
}

std::vector<std::string> VQUsbVidPidEnumerator_linux::Entries()
{
    std::vector<std::string> entries;
    for (const UsbPrinterInterface& i : ScanUsbPrinterInterfaces()) {
        // Interfaces without a device node cannot be opened, so they are left out.
        if (i.devNode.empty() || !Matches(i.vendorId, i.productId))
            continue;
        char text[64];
        int n = std::snprintf(text, sizeof text, "VID:0x%04X,PID:0x%04X", unsigned(i.vendorId), unsigned(i.productId));
        // The interface suffix is added only for composite devices, which matches the 27-character
        // name form.
        if (i.composite)
            std::snprintf(text + n, sizeof text - size_t(n), ",MI:%02d", i.interfaceNumber);
        entries.push_back(text);
    }
    return entries;
}

int VQUsbVidPidEnumerator_linux::Enumerate(char* buffer, unsigned size, unsigned* needed)
{
    return FillListFrom([this] { return Entries(); }, buffer, size, needed);
}
