/*
 * C exports that add and remove callbacks on the eight process-wide event lists, one pair per
 * event. Each returns 1 on success and 0 on refusal. Add refuses a null callback, one already
 * listed, or a call from inside that list's own firing; Remove refuses an unlisted callback or the
 * same reentrant call. Callbacks of one list run one after another.
 */
#include "eventlist.h"
#include "quillomat.h"

extern "C" ZK_API int ZK_Port_AddOnPortClosedEvent(ZK_OnPortClosedEvent callback, void* user)
{
    // A second Add of a listed callback returns 0 and keeps the first user value.
    return PortClosedEvents().Add(callback, user) ? 1 : 0;
}

extern "C" ZK_API int ZK_Port_RemoveOnPortClosedEvent(ZK_OnPortClosedEvent callback)
{
    // Matching is by callback alone, so Remove needs no user value.
    return PortClosedEvents().Remove(callback) ? 1 : 0;
}

extern "C" ZK_API int ZK_Port_AddOnPortOpenFailedEvent(ZK_OnPortOpenFailedEvent callback, void* user)
{
    return PortOpenFailedEvents().Add(callback, user) ? 1 : 0;
}

extern "C" ZK_API int ZK_Port_RemoveOnPortOpenFailedEvent(ZK_OnPortOpenFailedEvent callback)
{
    return PortOpenFailedEvents().Remove(callback) ? 1 : 0;
}

extern "C" ZK_API int ZK_Port_AddOnPortOpenedEvent(ZK_OnPortOpenedEvent callback, void* user)
{
    return PortOpenedEvents().Add(callback, user) ? 1 : 0;
}

extern "C" ZK_API int ZK_Port_RemoveOnPortOpenedEvent(ZK_OnPortOpenedEvent callback)
{
    return PortOpenedEvents().Remove(callback) ? 1 : 0;
}

extern "C" ZK_API int ZK_Port_AddOnPortReceivedEvent(ZK_OnPortReceivedEvent callback, void* user)
{
    // A received callback may add to or remove from other lists, but not from this one.
    return PortReceivedEvents().Add(callback, user) ? 1 : 0;
}

extern "C" ZK_API int ZK_Port_RemoveOnPortReceivedEvent(ZK_OnPortReceivedEvent callback)
{
    return PortReceivedEvents().Remove(callback) ? 1 : 0;
}

extern "C" ZK_API int ZK_Port_AddOnPortWrittenEvent(ZK_OnPortWrittenEvent callback, void* user)
{
    // A write made from a written callback runs this list again on the same thread instead of
    // waiting for its lock.
    return PortWrittenEvents().Add(callback, user) ? 1 : 0;
}

extern "C" ZK_API int ZK_Port_RemoveOnPortWrittenEvent(ZK_OnPortWrittenEvent callback)
{
    return PortWrittenEvents().Remove(callback) ? 1 : 0;
}

extern "C" ZK_API int ZK_Printer_AddOnPrinterPrintedEvent(ZK_OnPrinterPrintedEvent callback, void* user)
{
    return PrinterPrintedEvents().Add(callback, user) ? 1 : 0;
}

extern "C" ZK_API int ZK_Printer_RemoveOnPrinterPrintedEvent(ZK_OnPrinterPrintedEvent callback)
{
    return PrinterPrintedEvents().Remove(callback) ? 1 : 0;
}

extern "C" ZK_API int ZK_Printer_AddOnPrinterReceivedEvent(ZK_OnPrinterReceivedEvent callback, void* user)
{
    return PrinterReceivedEvents().Add(callback, user) ? 1 : 0;
}

extern "C" ZK_API int ZK_Printer_RemoveOnPrinterReceivedEvent(ZK_OnPrinterReceivedEvent callback)
{
    return PrinterReceivedEvents().Remove(callback) ? 1 : 0;
}

extern "C" ZK_API int ZK_Printer_AddOnPrinterStatusEvent(ZK_OnPrinterStatusEvent callback, void* user)
{
    // Each status callback gets the error bits, then the info bits, then its user value.
    return PrinterStatusEvents().Add(callback, user) ? 1 : 0;
}

extern "C" ZK_API int ZK_Printer_RemoveOnPrinterStatusEvent(ZK_OnPrinterStatusEvent callback)
{
    return PrinterStatusEvents().Remove(callback) ? 1 : 0;
}
