/*
 * Defines the eight event lists as heap singletons built on first use, one Fire wrapper per event,
 * and the per-thread callback depth that CallAll raises around each run. Each wrapper forwards its
 * arguments unchanged; the list appends each callback's user value and takes no lock when nobody
 * listens.
 */
#include "eventlist.h"

int& eventlist_detail::CallbackDepth()
{
    // Per thread, so a callback on one thread never marks another; nested runs count up, as a
    // written callback whose write fires again reaches 2.
    thread_local int depth = 0;
    return depth;
}

// Any positive depth counts, whichever list is firing.
bool InsideEventCallback() { return eventlist_detail::CallbackDepth() > 0; }

// The lists are never destroyed: detached event threads may still fire at exit.
#define EVENT_LIST(Name, Type)                                                                                         \
    EventList<Type>& Name()                                                                                            \
    {                                                                                                                  \
        static EventList<Type>* list = new EventList<Type>;                                                            \
        return *list;                                                                                                  \
    }

// Each function builds its list on the first call, a function-local static initialized once even
// with concurrent callers, and returns the same list afterwards.
EVENT_LIST(PortClosedEvents, ZK_OnPortClosedEvent)
EVENT_LIST(PortOpenFailedEvents, ZK_OnPortOpenFailedEvent)
EVENT_LIST(PortOpenedEvents, ZK_OnPortOpenedEvent)
EVENT_LIST(PortReceivedEvents, ZK_OnPortReceivedEvent)
EVENT_LIST(PortWrittenEvents, ZK_OnPortWrittenEvent)
EVENT_LIST(PrinterPrintedEvents, ZK_OnPrinterPrintedEvent)
EVENT_LIST(PrinterReceivedEvents, ZK_OnPrinterReceivedEvent)
EVENT_LIST(PrinterStatusEvents, ZK_OnPrinterStatusEvent)

void FirePortClosedEvent(void* handle) { PortClosedEvents().Fire(handle); }
void FirePortOpenFailedEvent(void* handle, const char* name) { PortOpenFailedEvents().Fire(handle, name); }
void FirePortOpenedEvent(void* handle, const char* name) { PortOpenedEvents().Fire(handle, name); }
// Only the pointer and length are passed on; the bytes are not copied.
void FirePortReceivedEvent(void* handle, const unsigned char* data, int length)
{
    PortReceivedEvents().Fire(handle, data, length);
}
void FirePortWrittenEvent(void* handle, const unsigned char* data, int length)
{
    PortWrittenEvents().Fire(handle, data, length);
}
void FirePrinterPrintedEvent(void* handle, uint32_t printedCount) { PrinterPrintedEvents().Fire(handle, printedCount); }
void FirePrinterReceivedEvent(void* handle, uint32_t receivedCount)
{
    PrinterReceivedEvents().Fire(handle, receivedCount);
}
void FirePrinterStatusEvent(void* handle, uint64_t errorBits, uint64_t infoBits)
{
    PrinterStatusEvents().Fire(handle, errorBits, infoBits);
}
