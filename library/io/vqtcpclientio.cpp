/*
 * Open and OpenW reach the four-argument BaseOpen, with OpenW first narrowing its wide arguments.
 * The one-argument BaseOpen fills in port 9100 and a 5000 ms connect limit. BaseWrite and BaseRead
 * set the call's timeout on the socket before handing the data to socket_send or socket_recv.
 */
#include "vqtcpclientio.h"

#include <climits>
#include <cstdlib>

bool VQTcpClientIO::Open(const char* localAddress, const char* host, int port, int timeout)
{
    return BaseOpen(localAddress, host, port, timeout);
}

bool VQTcpClientIO::OpenW(const WChar* localAddress, const WChar* host, int port, int timeout)
{
    char* local = WideToMultiByteDup(localAddress);
    char* remote = WideToMultiByteDup(host);
    bool ok = false;
    // A null wide argument stays null and still opens. Only a failed conversion of a non-null
    // argument skips the open, and BeginOpen then still closes any previous connection and clears
    // the flags.
    if ((local || !localAddress) && (remote || !host)) {
        ok = BaseOpen(local, remote, port, timeout);
    } else {
        BeginOpen();
    }
    std::free(local);
    std::free(remote);
    return ok;
}

bool VQTcpClientIO::BaseOpen(const char*, const char*, int, int)
{
    BeginOpen();
    return false;
}

int VQTcpClientIO::socket_send(const char*, int) { return -1; }
int VQTcpClientIO::socket_recv(char*, int) { return -1; }
bool VQTcpClientIO::SetKeepAlive(bool) { return false; }
bool VQTcpClientIO::SetKeepAliveValues(bool, int, int, int) { return false; }

bool VQTcpClientIO::BaseOpen(const char* host)
{
    return BaseOpen(nullptr, host, kDefaultPort, kDefaultOpenTimeoutMs);
}

namespace {
// Clamps to int for the socket options, so 4294967295 becomes 2147483647.
int TimeoutArg(unsigned timeout) { return timeout > unsigned(INT_MAX) ? INT_MAX : int(timeout); }
} // namespace

int VQTcpClientIO::BaseWrite(const unsigned char* data, int length, unsigned timeout)
{
    // If the socket refuses the timeout, the write fails before any byte is sent.
    if (!SetSendTimeout(TimeoutArg(timeout)))
        return -1;
    return socket_send(reinterpret_cast<const char*>(data), length);
}

int VQTcpClientIO::BaseRead(unsigned char* buffer, int length, unsigned timeout)
{
    if (!SetRecvTimeout(TimeoutArg(timeout)))
        return -1;
    return socket_recv(reinterpret_cast<char*>(buffer), length);
}
