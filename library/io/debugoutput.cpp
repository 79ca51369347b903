/*
 * Sends debug text to a test sink when one is installed, otherwise to stderr when the environment
 * variable is set, and otherwise drops it. The formatted variant formats only when one of these
 * will take the text.
 */
#include "debugoutput.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<DebugOutputSink> g_sink{nullptr};

bool Enabled()
{
    static const bool enabled = std::getenv("QUILLOMAT_DEBUG") != nullptr;
    return enabled;
}
} // namespace

void DebugOutput(const char* text)
{
    if (!text)
        return;
    if (DebugOutputSink sink = g_sink.load()) {
        sink(text);
        return;
    }
    if (Enabled())
        std::fputs(text, stderr);
}

void SetDebugOutputSinkForTest(DebugOutputSink sink) { g_sink.store(sink); }

void DebugOutputFormat(const char* format, ...)
{
    if (!format || (!g_sink.load() && !Enabled()))
        return;
    // Longer formatted text is cut to 1023 bytes plus the terminating zero.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    DebugOutput(line);
}
