#pragma once
// UDP client interface: every write goes to the remote address and port the open
// was given. The threaded open reads on a receive thread; the unthreaded open
// leaves reading the socket (socket_recvfrom) to the caller.
#include "vqsocketio.h"

#include <cstdint>

class VQUdpClientIO : public virtual VQSocketIO {
public:
    static constexpr int kDefaultPort = 5100;

    using VQIO::Open;
    using VQIO::OpenW;
    // localAddress null or empty and localPort 0: no bind.
    virtual bool Open(const char* localAddress, int localPort, const char* remoteHost, int remotePort);
    virtual bool OpenW(const WChar* localAddress, int localPort, const WChar* remoteHost, int remotePort);
    virtual bool BaseOpen(const char* localAddress, int localPort, const char* remoteHost, int remotePort);
    virtual bool BaseOpenUnthreaded(const char* localAddress, int localPort, const char* remoteHost,
                                    int remotePort);
    virtual bool OpenUnthreaded(const char* localAddress, int localPort, const char* remoteHost, int remotePort);
    virtual bool OpenUnthreadedW(const WChar* localAddress, int localPort, const WChar* remoteHost,
                                 int remotePort);
    // address in network byte order, port in host order; bytes sent or -1.
    virtual int socket_sendto(const char* data, int length, unsigned address, int port);
    // Bytes received, 0 on timeout, -1 on error (error set). The sender's address
    // and port are stored as they stand in the socket address (network order)
    // through the pointers that are not null.
    virtual int socket_recvfrom(char* buffer, int length, unsigned* address, unsigned short* port);
    virtual bool SetBroadcast(bool on);

    // The host (dotted address or name) on port 5100, no bind.
    bool BaseOpen(const char* host) override;
    int BaseWrite(const unsigned char* data, int length, unsigned timeout) override;
    // Datagrams from any sender but the unicast remote are dropped (read as 0).
    int BaseRead(unsigned char* buffer, int length, unsigned timeout) override;

protected:
    uint32_t remoteAddress = 0;   // network byte order
    uint16_t remotePort = 0;      // host byte order
    // The remote is a broadcast address: replies come from anyone.
    bool anySender = false;
};
