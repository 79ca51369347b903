#include "listbuilder.h"
#include "portenumeration.h"
#include "quillomat.h"
#include "vqusbvidpidenumerator_linux.h"

// The enumerations catch everything themselves.
extern "C" ZK_API int ZK_Port_EnumCom(char* buffer, unsigned int size, unsigned int* needed)
{
    return EnumComPorts(buffer, size, needed);
}

extern "C" ZK_API int ZK_Port_EnumLpt(char* buffer, unsigned int size, unsigned int* needed)
{
    return EnumLptPorts(buffer, size, needed);
}

// Both lists go through one builder, so the paths start where the names' closing
// zero was and the count and size come from what was really copied.
extern "C" ZK_API int ZK_Port_EnumUsb(char* buffer, unsigned int size, unsigned int* needed)
{
    NarrowListBuilder list(buffer, size);
    try {
        VQUsbVidPidEnumerator_linux names;
        list.AddAll(names.Entries());
        list.AddAll(UsbPrinterPaths());
    } catch (...) {
        // Out of memory: what was copied so far stands.
    }
    return list.Finish(needed);
}
