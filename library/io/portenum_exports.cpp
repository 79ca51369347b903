#include "listbuilder.h"
#include "portenumeration.h"
#include "quillomat.h"
#include "vqusbvidpidenumerator_linux.h"

extern "C" ZK_API int ZK_Port_EnumCom(char* buffer, unsigned int size, unsigned int* needed)
{
    try {
        return EnumComPorts(buffer, size, needed);
    } catch (...) {
        if (needed)
            *needed = 0;
        return 0;
    }
}

extern "C" ZK_API int ZK_Port_EnumLpt(char* buffer, unsigned int size, unsigned int* needed)
{
    try {
        return EnumLptPorts(buffer, size, needed);
    } catch (...) {
        if (needed)
            *needed = 0;
        return 0;
    }
}

// Both lists go through one builder, so the paths start where the names' closing
// zero was and the count and size come from what was really copied.
extern "C" ZK_API int ZK_Port_EnumUsb(char* buffer, unsigned int size, unsigned int* needed)
{
    try {
        NarrowListBuilder list(buffer, size);
        VQUsbVidPidEnumerator_linux names;
        list.AddAll(names.Entries());
        list.AddAll(UsbPrinterPaths());
        return list.Finish(needed);
    } catch (...) {
        if (needed)
            *needed = 0;
        return 0;
    }
}
