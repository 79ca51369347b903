/*
 * Linux UDP client: both opens validate the port and remote, create a datagram socket, set address
 * reuse before an optional local bind, then store the remote address, port and whether it is a
 * broadcast. The threaded open resolves names and finishes by starting the receive thread, while
 * the unthreaded open needs a dotted literal, tolerates a failed bind and marks itself opened
 * directly. sendto and recvfrom wrap the raw socket calls with argument checks and map timeouts to
 * 0.
 */
#include "vqudpclientio_linux.h"

#include "debugoutput.h"
#include "ipv4address.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

VQUdpClientIO_linux::~VQUdpClientIO_linux() { CloseSilently(); }

bool VQUdpClientIO_linux::BindLocal(const char* localAddress, int localPort)
{
    bool hasAddress = localAddress && *localAddress;
    if (!hasAddress && localPort == 0)
        return true;
    return Bind(hasAddress ? localAddress : "0.0.0.0", localPort);
}

bool VQUdpClientIO_linux::BaseOpen(const char* localAddress, int localPort, const char* remoteHost,
                                   int port)
{
    BeginOpen();
    if (port < 0 || port > 65535)
        return false;
    uint32_t address = 0;
    // An address that does not resolve must never turn into a broadcast.
    if (!ResolveIPv4(remoteHost, &address))
        return false;
    if (!CreateSocket(SOCK_DGRAM))
        return false;
    // Reuse only counts when it is set before the bind.
    SetReuseAddr(true);
    if (!BindLocal(localAddress, localPort)) {
        // The socket created above is released so a failed open leaves no descriptor behind.
        CloseSocket();
        return false;
    }
    remoteAddress = address;
    remotePort = uint16_t(port);
    // A broadcast remote lets BaseRead accept replies from any host, since answers come from the
    // individual devices.
    anySender = IsBroadcastIPv4(address);
    SetBroadcast(true);
    // Returns whatever starting the receive thread reports, so the open fails if no thread starts.
    return FinishThreadedOpen();
}

bool VQUdpClientIO_linux::BaseOpenUnthreaded(const char* localAddress, int localPort, const char* remoteHost,
                                             int port)
{
    BeginOpen();
    uint32_t address = 0;
    if (port < 0 || port > 65535 || !ParseIPv4(remoteHost, &address))
        return false;
    if (!CreateSocket(SOCK_DGRAM))
        return false;
    // Reuse only counts when it is set before the bind: the fixed broadcast ports are
    // shared with other programs that listen there.
    SetReuseAddr(true);
    bindFailed = !BindLocal(localAddress, localPort);
    if (bindFailed)
        DebugOutput("VQUdpClientIO_win BaseOpenUnthreaded: bind failed, socket left unbound\n");
    remoteAddress = address;
    remotePort = uint16_t(port);
    anySender = IsBroadcastIPv4(address);
    // Set here because no receive thread is started to complete the open.
    opened = true;
    return true;
}

int VQUdpClientIO_linux::socket_sendto(const char* data, int length, unsigned address, int port)
{
    SocketUse use(*this);
    if (use.fd < 0 || length < 0 || (!data && length > 0) || port < 0 || port > 65535)
        return -1;
    // The address is already in network order and goes in unchanged; only the port is converted
    // with htons.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(uint16_t(port));
    // MSG_NOSIGNAL makes a failing send return an error instead of raising SIGPIPE.
    ssize_t n = ::sendto(use.fd, data, size_t(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa),
                         sizeof sa);
    if (n < 0) {
        DebugOutputFormat("VQUdpClientIO_win socket_sendto: sendto failed with error: %d\n", errno);
        return -1;
    }
    return int(n);
}

int VQUdpClientIO_linux::socket_recvfrom(char* buffer, int length, unsigned* address, unsigned short* port)
{
    SocketUse use(*this);
    if (use.fd < 0 || length < 0 || (!buffer && length > 0))
        return -1;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = ::recvfrom(use.fd, buffer, size_t(length), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) {
        // A receive timeout (EAGAIN/EWOULDBLOCK) or an interrupted call counts as "nothing yet",
        // not as a failure.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        DebugOutputFormat("VQUdpClientIO_win socket_recvfrom: recvfrom failed with error: %d\n", errno);
        // Any other error marks the transport as failed, so later reads return -1.
        error = true;
        return -1;
    }
    // The sender is written only after a successful receive, and left in network order.
    if (address)
        *address = from.sin_addr.s_addr;
    if (port)
        *port = from.sin_port;
    return int(n);
}

bool VQUdpClientIO_linux::SetBroadcast(bool on) { return SetIntOption(SOL_SOCKET, SO_BROADCAST, on ? 1 : 0); }
