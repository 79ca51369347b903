#pragma once
// A USB printer by the product and serial number strings of its device, which stay
// the same when it moves to another socket. By name: product, a backslash and the
// serial ("%s\\%s"), followed by ",MI:%02d" for an interface of a composite device.
#include "vqthreadio.h"

class VQUsbProductSerialNumberIO : public virtual VQThreadIO {
public:
    using VQIO::Open;

    // Opens nothing (clears the flags, false), here and in the platform class.
    virtual bool Open(const char* product, const char* serial, int interfaceNumber);
    // Splits the name into product and serial and calls Open(product, serial, mi).
    bool BaseOpen(const char* name) override;
    // The device path the last successful open used (empty when the name itself opened).
    const char* DevicePath() const { return devicePath; }

protected:
    char devicePath[300] = {};
};
