#pragma once
// The library's debug text: to stderr when QUILLOMAT_DEBUG is set, otherwise dropped.
// Device text is passed as data, never as a format.

void DebugOutput(const char* text);
// printf-style for the library's own fixed formats only.
void DebugOutputFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Test seam: every text goes to the sink instead (nullptr restores stderr).
using DebugOutputSink = void (*)(const char* text);
void SetDebugOutputSinkForTest(DebugOutputSink sink);
