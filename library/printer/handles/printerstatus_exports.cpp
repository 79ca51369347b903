/*
 * Copies a handle's last known status bits, printed and received counters with their timestamps,
 * and resolution into caller pointers. Each call takes a registry reference and returns 0 when the
 * handle does not resolve. Otherwise it reads the fields under the handle's statusMutex, so all
 * values from one call come from the same moment, and returns 1.
 */
#include "handleregistry.h"
#include "porthandle.h"
#include "quillomat.h"

extern "C" ZK_API int ZK_Printer_GetPrinterStatusInfo(void* handle, uint64_t* error_bits, uint64_t* info_bits,
                                                      uint64_t* time_ms)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    std::lock_guard<std::mutex> lock(ref->statusMutex);
    if (error_bits)
        *error_bits = ref->status.errorBits;
    if (info_bits)
        *info_bits = ref->status.infoBits;
    if (time_ms)
        *time_ms = ref->status.statusTimeMs;
    return 1;
}

extern "C" ZK_API int ZK_Printer_GetPrinterPrintedInfo(void* handle, uint32_t* printed_count, uint64_t* time_ms)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    std::lock_guard<std::mutex> lock(ref->statusMutex);
    // A null output pointer skips only that value, so a caller may ask for the timestamp alone and
    // still get 1.
    if (printed_count)
        *printed_count = ref->status.printedCount;
    if (time_ms)
        *time_ms = ref->status.printedTimeMs;
    return 1;
}

extern "C" ZK_API int ZK_Printer_GetPrinterReceivedInfo(void* handle, uint32_t* received_count, uint64_t* time_ms)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    std::lock_guard<std::mutex> lock(ref->statusMutex);
    if (received_count)
        *received_count = ref->status.receivedCount;
    if (time_ms)
        *time_ms = ref->status.receivedTimeMs;
    return 1;
}

extern "C" ZK_API int ZK_Printer_GetPrinterResolutionInfo(void* handle, int* resolution1, int* resolution2,
                                                          int* dots_per_mm)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    std::lock_guard<std::mutex> lock(ref->statusMutex);
    if (resolution1)
        *resolution1 = ref->status.resolution1;
    if (resolution2)
        *resolution2 = ref->status.resolution2;
    if (dots_per_mm)
        *dots_per_mm = ref->status.dotsPerMm;
    return 1;
}
