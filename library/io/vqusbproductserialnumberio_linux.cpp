/*
 * Walks the USB devices into a fixed table and looks for the requested name in two passes: first
 * an exact "product\serial" match, with ",MI:nn" added for interfaces, then a product prefix
 * followed by a backslash. The first matching record's device path is opened with a 64-byte
 * receive thread. If nothing matches, a name that starts with '/' is opened as a device path.
 * devicePath records which path was used.
 */
#include "vqusbproductserialnumberio_linux.h"

#include "usbviewwalk.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

VQUsbProductSerialNumberIO_linux::~VQUsbProductSerialNumberIO_linux() { Shutdown(); }

bool VQUsbProductSerialNumberIO_linux::BaseOpen(const char* name)
{
    BeginOpen();
    const std::string wanted = name ? name : "";
    // The walk can return at most the 256 records supplied here.
    std::vector<UsbDeviceRecord> records(256);
    UsbDeviceList list{records.data(), uint32_t(records.size()), 0};
    UsbViewWalk(&list);

    const UsbDeviceRecord* found = nullptr;
    for (uint32_t i = 0; i < list.count && !found; ++i) {
        const UsbDeviceRecord& r = records[i];
        std::string text = std::string(r.product) + "\\" + r.serialNumber;
        // The length is checked before the interface suffix is added.
        if (text.size() > 259)
            continue;
        if (r.interfaceNumber >= 0) {
            char mi[16];
            // Two-digit zero padding, so interface 3 becomes ",MI:03", which is the form the name
            // carries.
            std::snprintf(mi, sizeof mi, ",MI:%02d", r.interfaceNumber);
            text += mi;
        }
        if (text == wanted)
            found = &r;
    }
    // Used only when no exact match exists; the first record whose product matches wins, whatever
    // its serial or interface.
    for (uint32_t i = 0; i < list.count && !found; ++i) {
        const UsbDeviceRecord& r = records[i];
        const size_t n = std::strlen(r.product);
        // An empty product would be the start of every name.
        if (n > 0 && wanted.size() > n && wanted.compare(0, n, r.product) == 0 && wanted[n] == '\\')
            found = &r;
    }

    LogFormat("Opening... %s\r\n", wanted.c_str());
    bool ok = false;
    if (found)
        ok = OpenWithReceiveThread(found->devicePath, 64);
    else if (!wanted.empty() && wanted[0] == '/')
        ok = OpenWithReceiveThread(wanted.c_str(), 64);
    LogFormat(ok ? "Open success. %s\r\n" : "Open failed. %s\r\n", wanted.c_str());
    if (ok) {
        // An open through a raw path leaves devicePath empty.
        if (found)
            std::memcpy(devicePath, found->devicePath, sizeof found->devicePath);
        else
            devicePath[0] = '\0';
    }
    return ok;
}
