#pragma once
// A USB printer by vendor and product id, optionally with the interface number of a
// composite device. By name: "VID:0x%04X,PID:0x%04X" (21 characters), optionally
// followed by ",MI:%02d" (27 characters).
#include "vqthreadio.h"

class VQUsbBaseOnVidPidIO : public virtual VQThreadIO {
public:
    using VQIO::Open;

    // Opens nothing here (clears the flags, false); interfaceNumber -1 = any.
    virtual bool Open(int vendorId, int productId, int interfaceNumber);
    virtual bool Open(int vendorId, int productId);
    virtual bool AlwaysTrue(int, int, int);
    // Reads the ids (and interface number) from a name of exactly 21 (or 27)
    // characters; any other length opens nothing.
    bool BaseOpen(const char* name) override;
    // The device path the last successful open used.
    const char* DevicePath() const { return devicePath; }

protected:
    char devicePath[300] = {};
};
