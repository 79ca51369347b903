#pragma once
// Bluetooth serial-port-profile transport. No Bluetooth stack is used: every open
// clears the flags and fails, so writes and reads on it return -1.
#include "vqthreadio.h"

class VQBtSppBaseIO : public virtual VQThreadIO {
public:
    // The serial port service class on the Bluetooth base UUID.
    static constexpr const char* kSerialPortServiceUuid = "00001101-0000-1000-8000-00805F9B34FB";

    using VQIO::Open;
    using VQIO::OpenW;
    // False; clears the flags.
    virtual bool Open(const char* address, const char* serviceUuid);
    virtual bool OpenA(const char* address, const char* serviceUuid);
    virtual bool OpenW(const WChar* address, const WChar* serviceUuid);
    // False; clears the flags and leaves the object and out untouched.
    virtual bool OpenVia(void* object, int value, char out[18]);
    virtual bool OpenViaA(void* object, int value, char out[18]);
    // OpenVia into 18 bytes, each widened into one of the 18 code units of out.
    virtual bool OpenViaW(void* object, int value, WChar out[18]);

    // Open with the name and the serial port service UUID.
    bool BaseOpen(const char* name) override;
};
