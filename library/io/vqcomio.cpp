/*
 * Serial transport without a device: both Open overloads end in the six-argument BaseOpen, which
 * here only resets the state and fails. The one-argument BaseOpen, which VQIO::Open and OpenW
 * reach, adds default line settings.
 */
#include "vqcomio.h"

#include <cstdlib>

bool VQComIO::Open(const char* name, int baudRate, int dataBits, int parity, int stopBits, int flowControl)
{
    return BaseOpen(name, baudRate, dataBits, parity, stopBits, flowControl);
}

bool VQComIO::OpenW(const WChar* name, int baudRate, int dataBits, int parity, int stopBits, int flowControl)
{
    char* narrow = WideToMultiByteDup(name);
    bool ok = BaseOpen(narrow, baudRate, dataBits, parity, stopBits, flowControl);
    std::free(narrow);
    return ok;
}

bool VQComIO::BaseOpen(const char*, int, int, int, int, int)
{
    BeginOpen();
    return false;
}

bool VQComIO::SetBaudrate(int) { return false; }
bool VQComIO::AlwaysFalse(int) { return false; }
int VQComIO::GetFlowControlCTSSignal() { return -1; }

// For example, Open("ttyS0") through VQIO lands here and asks for 9600 baud, 8 data bits, no
// parity, one stop bit and no flow control.
bool VQComIO::BaseOpen(const char* name) { return BaseOpen(name, 9600, 8, 0, 0, 0); }
