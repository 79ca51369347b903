/* A C caller of the port list exports on this machine's own ports: each measures
 * with a null buffer, and the list it fills holds as many entries as it reports,
 * ends inside the buffer and fits the size it asked for. */
#include "quillomat.h"

#include <string.h>

typedef int (*port_list_fn)(char*, unsigned int, unsigned int*);

static int check_list(port_list_fn list)
{
    char buffer[4096];
    unsigned int measured = 12345, needed = 0, pos = 0;
    int count, walked = 0;
    memset(buffer, 'x', sizeof buffer);
    if (list(NULL, 0, &measured) != 0)
        return 1;
    count = list(buffer, sizeof buffer, &needed);
    if (count < 0 || needed != measured)
        return 1;
    while (pos < sizeof buffer && buffer[pos]) {
        size_t len = strnlen(buffer + pos, sizeof buffer - pos);
        pos += (unsigned int)len + 1;
        ++walked;
    }
    if (pos >= sizeof buffer || walked != count || (count > 0 && pos + 1 > needed))
        return 1;
    return list(buffer, sizeof buffer, NULL) == count ? 0 : 1;
}

int capi_port_lists_failures(void)
{
    return check_list(ZK_Port_EnumCom) + check_list(ZK_Port_EnumLpt) + check_list(ZK_Port_EnumUsb);
}
