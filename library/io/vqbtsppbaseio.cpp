/*
 * Every open variant ends in BeginOpen and reports opened. The A, W and BaseOpen forms only adapt
 * their arguments before calling Open or OpenVia.
 */
#include "vqbtsppbaseio.h"

#include <cstdlib>

bool VQBtSppBaseIO::Open(const char*, const char*)
{
    BeginOpen();
    return opened;
}

bool VQBtSppBaseIO::OpenA(const char* address, const char* serviceUuid) { return Open(address, serviceUuid); }

bool VQBtSppBaseIO::OpenW(const WChar* address, const WChar* serviceUuid)
{
    // An unconvertible wide argument becomes null, which Open ignores anyway. Both copies are
    // freed after the call.
    char* a = WideToMultiByteDup(address);
    char* u = WideToMultiByteDup(serviceUuid);
    bool ok = Open(a, u);
    std::free(a);
    std::free(u);
    return ok;
}

// The object's interface is not ours, so nothing is called through it.
bool VQBtSppBaseIO::OpenVia(void*, int, char*)
{
    BeginOpen();
    return opened;
}

bool VQBtSppBaseIO::OpenViaA(void* object, int value, char out[18]) { return OpenVia(object, value, out); }

bool VQBtSppBaseIO::OpenViaW(void* object, int value, WChar out[18])
{
    char narrow[18] = {};
    bool ok = OpenVia(object, value, narrow);
    if (out) {
        // All 18 narrow bytes are widened unchanged into code units, including the zeros after the
        // text.
        for (int i = 0; i < 18; ++i)
            out[i] = WChar(static_cast<unsigned char>(narrow[i]));
    }
    return ok;
}

bool VQBtSppBaseIO::BaseOpen(const char* name) { return Open(name, kSerialPortServiceUuid); }
