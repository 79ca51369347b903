#pragma once
// The serial transport interface: open with line settings, change the speed.
// Parity: 0 none, 1 odd, 2 even, 3 mark, 4 space. Stop bits: 0 one, 1 one and a
// half, 2 two. Flow control: 0 none, 1 XON/XOFF, 2 CTS, 3 DSR.
#include "vqthreadio.h"

class VQComIO : public virtual VQThreadIO {
public:
    using VQIO::Open;
    using VQIO::OpenW;

    virtual bool Open(const char* name, int baudRate, int dataBits, int parity, int stopBits, int flowControl);
    // The name converted from UTF-16 first; false when it cannot be converted.
    virtual bool OpenW(const WChar* name, int baudRate, int dataBits, int parity, int stopBits, int flowControl);
    // Opens nothing here (clears the flags, false); the platform class opens.
    virtual bool BaseOpen(const char* name, int baudRate, int dataBits, int parity, int stopBits, int flowControl);
    // False here; the platform class changes the speed of the open port.
    virtual bool SetBaudrate(int baudRate);
    virtual bool AlwaysFalse(int);
    // The CTS line is not reported: always -1.
    virtual int GetFlowControlCTSSignal();

    // 9600 baud, 8 data bits, no parity, one stop bit, no flow control.
    bool BaseOpen(const char* name) override;
};
