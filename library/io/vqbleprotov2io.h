#pragma once
// Bluetooth Low Energy transport for the version-2 printer protocol, with its
// packet send-time list. It never opens and the list is always empty.
#include "vqthreadio.h"

class VQBleProtoV2IO : public virtual VQThreadIO {
public:
    // False; clears the flags.
    virtual bool OpenDevice(const char* address);
    virtual void ClearPacketSendTimesList();
    // 0: the list is empty.
    virtual int GetPacketSendTimesListLength();
    // 0 for any index.
    virtual int GetPacketSendTimesListValue(int index, int field);
};
