/*
 * Opens a usblp device path with a 64-byte receive thread, logging the attempt and its result.
 */
#include "vqusbio_linux.h"


VQUsbIO_linux::~VQUsbIO_linux() { Shutdown(); }

bool VQUsbIO_linux::BaseOpen(const char* path)
{
    BeginOpen();
    // A null path is logged and opened as the empty string, so the open fails instead of
    // dereferencing null.
    const char* shown = path ? path : "";
    LogFormat("Opening... %s\r\n", shown);
    bool ok = OpenWithReceiveThread(shown, 64);
    LogFormat(ok ? "Open success. %s\r\n" : "Open failed. %s\r\n", shown);
    return ok;
}
