/*
 * C entry points for printer queries and settings by handle. Each one first resolves the opaque
 * handle through HandleReference, which keeps the PortHandle alive for the call, and returns 0 (or
 * -1 for the speed) when the handle is not known. The query wrappers catch every exception and
 * turn it into 0, so no exception crosses the C boundary. The getters only read what
 * ReadPrinterParameters and the status parser stored earlier, under the same mutex or atomic those
 * writers use.
 */
#include "handleregistry.h"
#include "porthandle.h"
#include "printerquery.h"
#include "quillomat.h"

#include <cstring>

namespace {

const unsigned char kClearBuffer[] = {0x10, 0x05, 0xFF, 0x01, 0x02};

// Negative timeouts become 0 rather than wrapping to a huge unsigned value: -5 gives 0, 1500 stays
// 1500.
unsigned Timeout(int ms) { return ms < 0 ? 0u : unsigned(ms); }

} // namespace

extern "C" ZK_API int ZK_Pos_QueryPrintResult(void* handle, int timeout_ms)
{
    try {
        return QueryPrintResult(handle, Timeout(timeout_ms));
    } catch (...) {
        return 0;
    }
}

extern "C" ZK_API unsigned int ZK_Pos_QueryRTStatus(void* handle, int timeout_ms)
{
    try {
        return QueryRealTimeStatus(handle, Timeout(timeout_ms));
    } catch (...) {
        return 0;
    }
}

extern "C" ZK_API int ZK_Printer_ReadPrinterParameters(void* handle)
{
    try {
        return ReadPrinterParameters(handle);
    } catch (...) {
        return 0;
    }
}

extern "C" ZK_API int ZK_Printer_GetPrinterParameters_PrintSpeed(void* handle)
{
    HandleReference ref(handle);
    if (!ref)
        return -1;
    // Relaxed atomic load pairs with the atomic store in ReadPrinterParameters; -1 lets a caller
    // tell an unknown handle from a stored speed of 0.
    return __atomic_load_n(&ref->printSpeedLimit, __ATOMIC_RELAXED);
}

extern "C" ZK_API int ZK_Printer_GetPrinterFirmwareVersion(void* handle, char* buffer, unsigned int capacity,
                                                          unsigned int* needed)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    std::lock_guard<std::mutex> lock(ref->packageMutex);
    const char* text = reinterpret_cast<const char*>(ref->deviceInfo);
    // Bounded so that a block with no terminator still gives a length of at most its size minus
    // one.
    const size_t length = strnlen(text, sizeof ref->deviceInfo - 1);
    // The needed size counts the terminator: "V1.2" reports 5.
    if (needed)
        *needed = unsigned(length + 1);
    if (buffer && capacity > 0) {
        // Truncates to fit and always terminates: capacity 3 with a 4-character version copies 2
        // bytes plus '\0'. Capacity 0 writes nothing yet still returns 1.
        const size_t n = length < capacity - 1 ? length : capacity - 1;
        std::memcpy(buffer, text, n);
        buffer[n] = '\0';
    }
    return 1;
}

extern "C" ZK_API int ZK_Printer_ClearPrinterBuffer(void* handle)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    // Success only when all 5 bytes were written in one call.
    return ref->posPrinter.Write(kClearBuffer, sizeof kClearBuffer, Timeout(ref->posPrinter.GetWriteTimeout())) ==
                   int(sizeof kClearBuffer)
               ? 1
               : 0;
}

extern "C" ZK_API int ZK_Printer_ClearPrinterError(void* handle)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    // The frame is padded to 64 bytes: the first three bytes are set and the other 61 are zero.
    unsigned char frame[64] = {0x10, 0x05, 0x01};
    return ref->posPrinter.Write(frame, sizeof frame, Timeout(ref->posPrinter.GetWriteTimeout())) ==
                   int(sizeof frame)
               ? 1
               : 0;
}

extern "C" ZK_API int ZK_Printer_SetPrinterLabelPositionAdjustmentInfo(void* handle, double print_mm,
                                                                      double tear_mm)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    // The printer's scale is read under statusMutex so it matches the status block of the moment;
    // LabelAdjustDots turns millimetres into clamped signed dots.
    uint8_t dotsPerMm;
    {
        std::lock_guard<std::mutex> lock(ref->statusMutex);
        dotsPerMm = ref->status.dotsPerMm;
    }
    unsigned char frame[9];
    BuildLabelAdjustFrame(LabelAdjustDots(tear_mm, dotsPerMm), LabelAdjustDots(print_mm, dotsPerMm), frame);
    return ref->labelPrinter.Write(frame, sizeof frame, Timeout(ref->labelPrinter.GetWriteTimeout())) ==
                   int(sizeof frame)
               ? 1
               : 0;
}

extern "C" ZK_API int ZK_Printer_GetPrinterLabelPositionAdjustmentInfo(void* handle, double* print_mm,
                                                                      double* tear_mm, uint64_t* time_ms)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    std::lock_guard<std::mutex> lock(ref->statusMutex);
    const PrinterStatusBlock& s = ref->status;
    // Without a known scale no conversion is possible, and this also avoids dividing by zero. With
    // 8 dots per mm, 16 stored dots read back as 2.0 mm.
    if (s.dotsPerMm == 0)
        return 0;
    if (print_mm)
        *print_mm = double(s.printAdjustDots) / double(s.dotsPerMm);
    if (tear_mm)
        *tear_mm = double(s.tearAdjustDots) / double(s.dotsPerMm);
    if (time_ms)
        *time_ms = s.adjustTimeMs;
    return 1;
}
