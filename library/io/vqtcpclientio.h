#pragma once
// TCP client interface: opens, raw send and receive, keep-alive and the close
// settings. The interface opens nothing and answers -1 or false; see VQTcpClientIO_linux.
#include "vqsocketio.h"

#include <atomic>

class VQTcpClientIO : public virtual VQSocketIO {
public:
    static constexpr int kDefaultPort = 9100;
    static constexpr int kDefaultOpenTimeoutMs = 5000;

    using VQIO::Open;
    using VQIO::OpenW;
    // localAddress null or empty: no bind. timeout bounds the connect, in ms.
    virtual bool Open(const char* localAddress, const char* host, int port, int timeout);
    virtual bool OpenW(const WChar* localAddress, const WChar* host, int port, int timeout);
    virtual bool BaseOpen(const char* localAddress, const char* host, int port, int timeout);
    // Bytes sent; 0 when the send timeout passed with nothing taken; -1 when the
    // connection failed (reset, closed).
    virtual int socket_send(const char* data, int length);
    // Bytes received, 0 (timeout or peer closed, then readEnd is set) or -1 (error set).
    virtual int socket_recv(char* buffer, int length);
    virtual bool SetKeepAlive(bool on);
    // Probes after timeMs of silence, then every intervalMs; count is not used.
    virtual bool SetKeepAliveValues(bool on, int timeMs, int intervalMs, int count);

    // The host (dotted address or name) on port 9100, connect bounded by 5000 ms.
    bool BaseOpen(const char* host) override;
    // The call's timeout becomes the socket's send or receive timeout first.
    int BaseWrite(const unsigned char* data, int length, unsigned timeout) override;
    int BaseRead(unsigned char* buffer, int length, unsigned timeout) override;

    // For owners that must learn of a dead printer at once: with it on, the end of the
    // peer's stream and a failed send (not a send timeout) close the transport through
    // the error close. Off after construction: the end of the stream then only ends reading.
    void SetCloseOnPeerEnd(bool on) { closeOnPeerEnd = on; }

protected:
    std::atomic<bool> closeOnPeerEnd{false};
    bool gracefulShutdown = true;
    // How long a graceful close waits for the printer to close its side.
    int closeWaitMs = 3000;
};
