#pragma once
// Bluetooth Low Energy transport for the version-A printer protocol. It never opens.
#include "vqthreadio.h"

class VQBleProtoVAIO : public virtual VQThreadIO {
public:
    // False; clears the flags.
    virtual bool OpenDevice(const char* /*address*/)
    {
        BeginOpen();
        return opened;
    }
};
