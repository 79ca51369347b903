#pragma once
// Bluetooth Low Energy transport for the version-4 printer protocol. It never opens.
#include "vqthreadio.h"

class VQBleProtoV4IO : public virtual VQThreadIO {
public:
    // False; clears the flags.
    virtual bool OpenDevice(const char* /*address*/)
    {
        BeginOpen();
        return opened;
    }
};
