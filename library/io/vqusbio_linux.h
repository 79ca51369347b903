#pragma once
// A USB printer by its usblp device path ("/dev/usb/lp0"), read on a receive thread
// in 64-byte chunks. Only absolute paths of devices are opened.
#include "asyncfileiobase_linux.h"
#include "vqusbio.h"

class VQUsbIO_linux : public AsyncFileIOBase_linux, public VQUsbIO {
public:
    VQUsbIO_linux() = default;
    ~VQUsbIO_linux() override;
    bool BaseOpen(const char* path) override;
};
