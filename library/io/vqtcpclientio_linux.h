#pragma once
// TCP client over an IPv4 stream socket, with a receive thread reading 1024-byte chunks.
#include "vqsocketio_linux.h"
#include "vqtcpclientio.h"

class VQTcpClientIO_linux : public VQSocketIO_linux, public VQTcpClientIO {
public:
    VQTcpClientIO_linux() = default;
    // Closes silently when still open.
    ~VQTcpClientIO_linux() override;

    using VQTcpClientIO::BaseOpen;
    // Connects without blocking past the timeout (0 or less: 5000 ms); false when the
    // host does not parse or resolve, the bind or connect fails, or no receive
    // thread starts.
    bool BaseOpen(const char* localAddress, const char* host, int port, int timeout) override;
    int socket_send(const char* data, int length) override;
    int socket_recv(char* buffer, int length) override;
    bool SetKeepAlive(bool on) override;
    bool SetKeepAliveValues(bool on, int timeMs, int intervalMs, int count) override;
    // Graceful: shuts down the sending side and waits (closeWaitMs, whole seconds)
    // for the printer to close its side; then forces the close.
    void BaseClose() override;

private:
    bool ConnectWithin(uint32_t address, int port, int timeoutMs);
};
