/*
 * Base UDP client: it turns the wide-string opens into narrow calls to the virtual BaseOpen or
 * BaseOpenUnthreaded, which a platform class overrides. It shapes BaseWrite and BaseRead as "set
 * the socket timeout, then one sendto or recvfrom" against the stored remote. Here the socket
 * primitives and opens are stubs that open nothing and fail, so a working transport comes only
 * from a derived class. Reads drop datagrams from other hosts unless the remote is a broadcast
 * address.
 */
#include "vqudpclientio.h"

#include <climits>
#include <cstdlib>

namespace {
// Socket timeouts take an int, so large unsigned values saturate: 4294967295 becomes INT_MAX
// rather than wrapping to -1.
int TimeoutArg(unsigned timeout) { return timeout > unsigned(INT_MAX) ? INT_MAX : int(timeout); }
} // namespace

bool VQUdpClientIO::Open(const char* localAddress, int localPort, const char* remoteHost, int remotePort)
{
    return BaseOpen(localAddress, localPort, remoteHost, remotePort);
}

bool VQUdpClientIO::OpenUnthreaded(const char* localAddress, int localPort, const char* remoteHost,
                                   int remotePort)
{
    return BaseOpenUnthreaded(localAddress, localPort, remoteHost, remotePort);
}

bool VQUdpClientIO::OpenW(const WChar* localAddress, int localPort, const WChar* remoteHost, int remotePort)
{
    // A null wide argument stays null and is passed on as null; only a non-null argument whose
    // conversion returns null stops the open.
    char* l = WideToMultiByteDup(localAddress);
    char* r = WideToMultiByteDup(remoteHost);
    bool ok = false;
    // Failed conversion still goes through BeginOpen, so the object ends in the same reset state
    // as after any failed open.
    if ((l || !localAddress) && (r || !remoteHost))
        ok = BaseOpen(l, localPort, r, remotePort);
    else
        BeginOpen();
    // Both copies are freed on every path; std::free of a null pointer does nothing.
    std::free(l);
    std::free(r);
    return ok;
}

bool VQUdpClientIO::OpenUnthreadedW(const WChar* localAddress, int localPort, const WChar* remoteHost,
                                    int remotePort)
{
    char* l = WideToMultiByteDup(localAddress);
    char* r = WideToMultiByteDup(remoteHost);
    bool ok = false;
    if ((l || !localAddress) && (r || !remoteHost))
        ok = BaseOpenUnthreaded(l, localPort, r, remotePort);
    else
        BeginOpen();
    std::free(l);
    std::free(r);
    return ok;
}

bool VQUdpClientIO::BaseOpen(const char*, int, const char*, int)
{
    // Opens nothing: resets through BeginOpen and reports failure until a platform class overrides
    // this.
    BeginOpen();
    return false;
}

bool VQUdpClientIO::BaseOpenUnthreaded(const char*, int, const char*, int)
{
    BeginOpen();
    return false;
}

int VQUdpClientIO::socket_sendto(const char*, int, unsigned, int) { return -1; }
int VQUdpClientIO::socket_recvfrom(char*, int, unsigned*, unsigned short*) { return -1; }
bool VQUdpClientIO::SetBroadcast(bool) { return false; }

bool VQUdpClientIO::BaseOpen(const char* host) { return BaseOpen(nullptr, 0, host, kDefaultPort); }

int VQUdpClientIO::BaseWrite(const unsigned char* data, int length, unsigned timeout)
{
    // The timeout is applied before sending; if it cannot be set, nothing is sent.
    if (!SetSendTimeout(TimeoutArg(timeout)))
        return -1;
    return socket_sendto(reinterpret_cast<const char*>(data), length, remoteAddress, remotePort);
}

int VQUdpClientIO::BaseRead(unsigned char* buffer, int length, unsigned timeout)
{
    if (!SetRecvTimeout(TimeoutArg(timeout)))
        return -1;
    // Starts at 0 so the sender comparison below has a defined value when recvfrom returns without
    // writing it.
    unsigned from = 0;
    int n = socket_recvfrom(reinterpret_cast<char*>(buffer), length, &from, nullptr);
    // Only the printer that was asked may answer.
    if (n > 0 && !anySender && from != remoteAddress)
        return 0;
    // Passes through 0 for a timeout and -1 for an error from socket_recvfrom.
    return n;
}
