/*
 * Writes command frames and caller-held bytes to a VQPrinter with the printer's own write timeout,
 * and counts a write as done only when Write reports the full length.
 */
#include "printercommand.h"

#include <climits>

unsigned CommandTimeout(const VQPrinter& printer)
{
    const int32_t ms = printer.GetWriteTimeout();
    // A negative timeout becomes 0 instead of wrapping to a huge unsigned value.
    return ms < 0 ? 0u : unsigned(ms);
}

CommandFrame RefusedCommand()
{
    CommandFrame frame;
    frame.Fail();
    return frame;
}

bool SendCommand(VQPrinter& printer, const CommandFrame& frame)
{
    return SendFrame(printer, frame, CommandTimeout(printer));
}

bool SendCommand(VQPrinter& printer, const unsigned char* data, size_t length)
{
    // INT_MAX is the limit because Write takes and returns an int length.
    if (!data || length > size_t(INT_MAX))
        return false;
    const int n = int(length);
    return printer.Write(data, n, CommandTimeout(printer)) == n;
}
