#pragma once
// Socket options of the network transports. The interface answers false to every
// option; VQSocketIO_linux, which owns the socket, implements them.
#include "vqthreadio.h"

class VQSocketIO : public virtual VQThreadIO {
public:
    // Binds to a dotted IPv4 address and port.
    virtual bool Bind(const char* address, int port);
    virtual bool BindA(const char* address, int port);
    virtual bool BindW(const WChar* address, int port);
    virtual bool SetLinger(bool on, int seconds);
    virtual bool SetReuseAddr(bool on);
    virtual bool SetSendBufferSize(int bytes);
    virtual bool SetRecvBufferSize(int bytes);
    // Milliseconds; 0 waits without limit.
    virtual bool SetRecvTimeout(int ms);
    virtual bool SetSendTimeout(int ms);
};
