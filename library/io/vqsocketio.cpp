/*
 * Default bodies of the socket interface: Bind and every option answer false. BindA and BindW both
 * funnel into the virtual Bind, so one override of Bind serves all three.
 */
#include "vqsocketio.h"

#include <cstdlib>

bool VQSocketIO::Bind(const char*, int) { return false; }
bool VQSocketIO::BindA(const char* address, int port) { return Bind(address, port); }

bool VQSocketIO::BindW(const WChar* address, int port)
{
    // A failed conversion returns false without calling Bind; on success the narrow copy is
    // released with free after Bind returns.
    char* narrow = WideToMultiByteDup(address);
    if (!narrow)
        return false;
    bool ok = Bind(narrow, port);
    std::free(narrow);
    return ok;
}

bool VQSocketIO::SetLinger(bool, int) { return false; }
bool VQSocketIO::SetReuseAddr(bool) { return false; }
bool VQSocketIO::SetSendBufferSize(int) { return false; }
bool VQSocketIO::SetRecvBufferSize(int) { return false; }
bool VQSocketIO::SetRecvTimeout(int) { return false; }
bool VQSocketIO::SetSendTimeout(int) { return false; }
