#include "debugoutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
bool Enabled()
{
    static const bool enabled = std::getenv("QUILLOMAT_DEBUG") != nullptr;
    return enabled;
}
} // namespace

void DebugOutput(const char* text)
{
    if (!text || !Enabled())
        return;
    std::fputs(text, stderr);
}

void DebugOutputFormat(const char* format, ...)
{
    if (!format || !Enabled())
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fputs(line, stderr);
}
