#pragma once
// Bluetooth Low Energy transport. No Bluetooth stack is used: it never opens.
#include "vqthreadio.h"

class VQBleBaseIO : public virtual VQThreadIO {
public:
    // False; clears the flags. The address is not read.
    virtual bool OpenDevice(const char* address);
    // Does nothing.
    virtual void Reserved(void* a, void* b, void* c, void* d);
};
