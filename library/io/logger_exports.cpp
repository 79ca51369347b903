#include "quillomat.h"

#include "debuglog.h"

extern "C" ZK_API void ZK_Logger_SetDebugLogToDir(const char* directory)
{
    SetDebugLogDirectory(directory);
}

// Kept for callers of the interface; only the log directory switches logging on.
extern "C" ZK_API void ZK_Logger_SetDebugEnabled(int) {}
extern "C" ZK_API void ZK_Logger_SetLogToFile(int) {}
