/*
 * Finds the device node for the ids with FindUsbPrinterPath, then opens it with a 64-byte receive
 * thread.
 */
#include "vqusbbaseonvidpidio_linux.h"

#include "findusbprinterpath.h"

#include <cstring>

VQUsbBaseOnVidPidIO_linux::~VQUsbBaseOnVidPidIO_linux() { Shutdown(); }

bool VQUsbBaseOnVidPidIO_linux::Open(int vendorId, int productId, int interfaceNumber)
{
    BeginOpen();
    // The ids are masked to 16 bits only for the log text.
    LogFormat("Opening... VID:0x%04X,PID:0x%04X,MI:%d\r\n", unsigned(vendorId) & 0xFFFFu,
              unsigned(productId) & 0xFFFFu, interfaceNumber);
    char path[260] = "";
    bool ok = FindUsbPrinterPath(vendorId, productId, interfaceNumber, path, sizeof path) &&
              OpenWithReceiveThread(path, 64);
    LogFormat(ok ? "Open success. %s\r\n" : "Open failed. %s\r\n", path);
    // The device path is stored only after a successful open; copying all 260 bytes also copies
    // the terminator.
    if (ok)
        std::memcpy(devicePath, path, sizeof path);
    return ok;
}
