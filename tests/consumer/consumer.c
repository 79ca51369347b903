/* Another program's use of the installed library: a memory handle, a line of text
 * printed into it, and the bytes the library made written to stdout. */
#include <quillomat.h>
#include <stdio.h>

int main(void)
{
    void* handle = ZK_Port_OpenMemoryBuffer(256);
    if (!handle || !ZK_Pos_PrintText(handle, "Printed through the installed library\n"))
        return 1;
    fwrite(ZK_Port_GetMemoryBufferDataPointer(handle), 1, ZK_Port_GetMemoryBufferDataLength(handle), stdout);
    return ZK_Port_Close(handle) ? 0 : 1;
}
