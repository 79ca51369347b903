#pragma once
// Bluetooth Low Energy transport for the version-3 printer protocol. It never opens.
#include "vqthreadio.h"

class VQBleProtoV3IO : public virtual VQThreadIO {
public:
    // False; clears the flags.
    virtual bool OpenDevice(const char* /*address*/)
    {
        BeginOpen();
        return opened;
    }
};
