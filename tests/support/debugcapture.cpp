/*
 * Redirects the library's debug output into one global string guarded by a mutex. The constructor
 * empties the string and installs the sink, Text copies the string, and the destructor removes the
 * sink.
 */
#include "debugcapture.h"

#include "debugoutput.h"

#include <mutex>

namespace {

std::mutex g_captureMutex;
std::string g_captured;

void Capture(const char* text)
{
    std::lock_guard<std::mutex> lock(g_captureMutex);
    g_captured += text;
}

} // namespace

DebugCapture::DebugCapture()
{
    {
        std::lock_guard<std::mutex> lock(g_captureMutex);
        g_captured.clear();
    }
    SetDebugOutputSinkForTest(Capture);
}

DebugCapture::~DebugCapture() { SetDebugOutputSinkForTest(nullptr); }

std::string DebugCapture::Text() const
{
    std::lock_guard<std::mutex> lock(g_captureMutex);
    return g_captured;
}
