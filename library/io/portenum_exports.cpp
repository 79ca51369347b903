#include "portenumeration.h"
#include "quillomat.h"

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
