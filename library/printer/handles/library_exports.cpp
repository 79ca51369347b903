/*
 * Returns static storage, so the version text stays valid after each call.
 */
#include "quillomat.h"

extern "C" ZK_API const char* ZK_Library_Version(void)
{
    static const char version[] = "1.1.2.20240719";
    return version;
}
