/*
 * Opens a parallel port device as a write-only transport. Bare names are resolved under /dev, and
 * the descriptor is attached to the asynchronous file base.
 */
#include "vqlptio_linux.h"

#include "debugoutput.h"
#include "devicepaths.h"

#include <cerrno>
#include <string>

VQLptIO_linux::~VQLptIO_linux() { Shutdown(); }

bool VQLptIO_linux::BaseOpen(const char* name)
{
    BeginOpen();
    // Write only: the read side is ended from the start.
    readEnd = true;
    readCanceled = true;
    if (!name || !*name)
        return false;
    // "lp0" goes through DevPath, while "/dev/lp1" is used unchanged.
    const std::string path = name[0] == '/' ? std::string(name) : DevPath(name);
    int fd = OpenDevice(path.c_str());
    if (fd < 0) {
        DebugOutputFormat("Parallel: open %s failed: %s\r\n", path.c_str(), OpenErrorReason(errno));
        return false;
    }
    AttachDevice(fd);
    opened = true;
    return true;
}
