#include "vqsocketio_linux.h"

#include "ipv4address.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

VQSocketIO_linux::~VQSocketIO_linux()
{
    CloseSilently();
    CloseSocket();
}

bool VQSocketIO_linux::CreateSocket(int type)
{
    CloseSocket();
    int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    std::lock_guard<std::mutex> owner(ownerMutex);
    std::unique_lock<std::shared_mutex> lock(socketMutex);
    socket = fd;
    sendTimeoutMs = -1;
    recvTimeoutMs = -1;
    return true;
}

void VQSocketIO_linux::CloseSocket()
{
    std::lock_guard<std::mutex> owner(ownerMutex);
    const int fd = socket;
    if (fd < 0)
        return;
    // A recvfrom or send without a timeout holds socketMutex until it returns:
    // shut down first, without the lock, so that it does (an unconnected UDP
    // socket answers ENOTCONN but still wakes its reader).
    ::shutdown(fd, SHUT_RDWR);
    std::unique_lock<std::shared_mutex> lock(socketMutex);
    ::close(fd);
    socket = -1;
}

bool VQSocketIO_linux::FinishThreadedOpen()
{
    opened = true;
    if (StartReceiveThread(1024))
        return true;
    opened = false;
    CloseSocket();
    return false;
}

bool VQSocketIO_linux::Bind(const char* address, int port)
{
    SocketUse use(*this);
    uint32_t a = 0;
    if (use.fd < 0 || port < 0 || port > 65535 || !ParseIPv4(address, &a))
        return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = a;
    sa.sin_port = htons(uint16_t(port));
    return ::bind(use.fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
}

bool VQSocketIO_linux::SetIntOption(int level, int name, int value)
{
    SocketUse use(*this);
    if (use.fd < 0)
        return false;
    return setsockopt(use.fd, level, name, &value, sizeof value) == 0;
}

bool VQSocketIO_linux::SetTimeoutOption(int name, int ms)
{
    // A negative time would silently mean "wait forever" to the kernel.
    SocketUse use(*this);
    if (use.fd < 0 || ms < 0)
        return false;
    // Every write and every read of the receive thread sets its timeout: a socket
    // that has it already needs no system call.
    std::atomic<int>& current = name == SO_SNDTIMEO ? sendTimeoutMs : recvTimeoutMs;
    if (current.load() == ms)
        return true;
    std::lock_guard<std::mutex> lock(timeoutMutex);
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    if (setsockopt(use.fd, SOL_SOCKET, name, &tv, sizeof tv) != 0) {
        current = -1;
        return false;
    }
    current = ms;
    return true;
}

bool VQSocketIO_linux::SetLinger(bool on, int seconds)
{
    SocketUse use(*this);
    if (use.fd < 0)
        return false;
    linger l{};
    l.l_onoff = on ? 1 : 0;
    l.l_linger = seconds;
    return setsockopt(use.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
}

bool VQSocketIO_linux::SetReuseAddr(bool on) { return SetIntOption(SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0); }
bool VQSocketIO_linux::SetSendBufferSize(int bytes) { return SetIntOption(SOL_SOCKET, SO_SNDBUF, bytes); }
bool VQSocketIO_linux::SetRecvBufferSize(int bytes) { return SetIntOption(SOL_SOCKET, SO_RCVBUF, bytes); }
bool VQSocketIO_linux::SetRecvTimeout(int ms) { return SetTimeoutOption(SO_RCVTIMEO, ms); }
bool VQSocketIO_linux::SetSendTimeout(int ms) { return SetTimeoutOption(SO_SNDTIMEO, ms); }

bool VQSocketIO_linux::ShutdownSocket(int how)
{
    SocketUse use(*this);
    return use.fd >= 0 && ::shutdown(use.fd, how) == 0;
}

void VQSocketIO_linux::BaseClose()
{
    StopReceiveThread();
    CloseSocket();
}
