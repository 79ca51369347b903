#pragma once
// UDP client over an IPv4 datagram socket.
#include "vqsocketio_linux.h"
#include "vqudpclientio.h"

class VQUdpClientIO_linux : public VQSocketIO_linux, public VQUdpClientIO {
public:
    VQUdpClientIO_linux() = default;
    // Closes silently when still open.
    ~VQUdpClientIO_linux() override;

    using VQUdpClientIO::BaseOpen;
    // Binds when a local address or port is given (address reuse on first), resolves
    // the remote, allows broadcast and starts the receive thread (1024-byte chunks).
    // False when the bind fails, the remote does not parse or resolve, or no thread starts.
    bool BaseOpen(const char* localAddress, int localPort, const char* remoteHost, int remotePort) override;
    // No thread: the caller reads the socket. Address reuse is set before the bind; a
    // failed bind leaves the socket unbound and the open goes on (BindFailed tells);
    // the remote must be a dotted literal.
    bool BaseOpenUnthreaded(const char* localAddress, int localPort, const char* remoteHost,
                            int remotePort) override;
    // The last unthreaded open could not bind to the local address and port it was given.
    bool BindFailed() const { return bindFailed; }
    int socket_sendto(const char* data, int length, unsigned address, int port) override;
    int socket_recvfrom(char* buffer, int length, unsigned* address, unsigned short* port) override;
    bool SetBroadcast(bool on) override;

private:
    bool BindLocal(const char* localAddress, int localPort);

    bool bindFailed = false;
};
