#include "vqtcpclientio_linux.h"

#include "clock.h"
#include "debugoutput.h"
#include "ipv4address.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

VQTcpClientIO_linux::~VQTcpClientIO_linux() { CloseSilently(); }

bool VQTcpClientIO_linux::ConnectWithin(uint32_t address, int port, int timeoutMs)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(uint16_t(port));
    const int fd = socket;
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    // A plain connect to a silent host would hang for minutes.
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    if (rc != 0) {
        if (errno != EINPROGRESS)
            return false;
        MsDeadline deadline(timeoutMs > 0 ? unsigned(timeoutMs) : 0u);
        for (;;) {
            pollfd p{fd, POLLOUT, 0};
            int n = ::poll(&p, 1, int(deadline.Remaining()));
            if (n > 0)
                break;
            if (n == 0 || errno != EINTR)
                return false;
        }
        int soError = 0;
        socklen_t len = sizeof soError;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0)
            return false;
    }
    return fcntl(fd, F_SETFL, flags) == 0;
}

bool VQTcpClientIO_linux::BaseOpen(const char* localAddress, const char* host, int port, int timeout)
{
    BeginOpen();
    // No time at all would fail every connect that is not answered at once.
    if (timeout <= 0)
        timeout = kDefaultOpenTimeoutMs;
    if (port < 0 || port > 65535)
        return false;
    uint32_t address = 0;
    if (!ResolveIPv4(host, &address))
        return false;
    if (!CreateSocket(SOCK_STREAM))
        return false;
    if (localAddress && *localAddress && !Bind(localAddress, 0)) {
        CloseSocket();
        return false;
    }
    if (!ConnectWithin(address, port, timeout)) {
        CloseSocket();
        return false;
    }
    // Command frames are short: each must leave at once, not wait for Nagle.
    SetIntOption(IPPROTO_TCP, TCP_NODELAY, 1);
    return FinishThreadedOpen();
}

int VQTcpClientIO_linux::socket_send(const char* data, int length)
{
    SocketUse use(*this);
    if (use.fd < 0 || length < 0 || (!data && length > 0))
        return -1;
    // No SIGPIPE from a library when the printer has gone.
    ssize_t n = ::send(use.fd, data, size_t(length), MSG_NOSIGNAL);
    if (n < 0) {
        const int e = errno;
        // The send timeout passed with nothing taken: a printer that stopped reading
        // for a while (erasing flash) is slow, not gone.
        if (e == EAGAIN || e == EWOULDBLOCK || e == EINTR)
            return 0;
        DebugOutputFormat("VQTcpClientIO_win socket_send: send failed with error: %d\n", e);
        if (closeOnPeerEnd)
            error = true;
        return -1;
    }
    return int(n);
}

int VQTcpClientIO_linux::socket_recv(char* buffer, int length)
{
    SocketUse use(*this);
    if (use.fd < 0 || length < 0 || (!buffer && length > 0))
        return -1;
    if (length == 0)
        return 0;
    ssize_t n = ::recv(use.fd, buffer, size_t(length), 0);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        DebugOutputFormat("VQTcpClientIO_win socket_recv: recv failed with error: %d\n", errno);
        error = true;
        return -1;
    }
    if (n == 0) {
        DebugOutput("socket recv 0. connection closed.\r\n");
        if (closeOnPeerEnd)
            error = true;
        readEnd = true;
        return 0;
    }
    return int(n);
}

bool VQTcpClientIO_linux::SetKeepAlive(bool on) { return SetIntOption(SOL_SOCKET, SO_KEEPALIVE, on ? 1 : 0); }

bool VQTcpClientIO_linux::SetKeepAliveValues(bool on, int timeMs, int intervalMs, int)
{
    if (!SetKeepAlive(on))
        return false;
    if (!on)
        return true;
    // The kernel counts whole seconds; a started second counts, and at least one.
    auto seconds = [](int ms) { return ms <= 1000 ? 1 : (ms + 999) / 1000; };
    return SetIntOption(IPPROTO_TCP, TCP_KEEPIDLE, seconds(timeMs)) &&
           SetIntOption(IPPROTO_TCP, TCP_KEEPINTVL, seconds(intervalMs));
}

void VQTcpClientIO_linux::BaseClose()
{
    if (gracefulShutdown && socket >= 0) {
        if (!ShutdownSocket(SHUT_WR)) {
            DebugOutputFormat("VQTcpClientIO_win BaseClose: shutdown failed with error: %d\n", errno);
        } else {
            // The printer closing its side ends the receive thread through readEnd.
            SecondDeadline deadline(closeWaitMs > 0 ? unsigned(closeWaitMs) : 0u);
            while (IsReceiveThreadAlive() && !deadline.Expired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (IsReceiveThreadAlive()) {
                DebugOutput("VQTcpClientIO_win BaseClose: force closesocket\n");
                // Closing under a blocked recv neither wakes it nor is safe:
                // shut both sides to end the read, wait, then close.
                ShutdownSocket(SHUT_RDWR);
                StopReceiveThread();
                CloseSocket();
            }
        }
    }
    VQSocketIO_linux::BaseClose();
}
