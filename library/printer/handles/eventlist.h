#pragma once
// The eight process-wide callback lists of port and printer events. Every list
// hears every handle; the handle argument tells which port an event concerns.
#include "quillomat.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>

// True while this thread runs one of the library's event callbacks. A close asked
// for there must not wait for threads that may be waiting for this one.
bool InsideEventCallback();

namespace eventlist_detail {
// Depth of event callbacks running on this thread.
int& CallbackDepth();
} // namespace eventlist_detail

// Callbacks in the order they were added, each at most once, with the user value
// of its first registration. A fire calls them one after the other under the
// list's mutex, so callbacks of one list never overlap.
template <typename Callback>
class EventList {
public:
    // False for a null callback, one already in the list, or a call from a callback
    // that this list is running (the list cannot change under its own fire).
    bool Add(Callback callback, void* user)
    {
        if (!callback || FiringHere())
            return false;
        std::lock_guard<std::mutex> lock(mutex);
        for (const Entry& e : entries)
            if (e.callback == callback)
                return false;
        entries.push_back(Entry{callback, user});
        size = entries.size();
        return true;
    }

    // False when the callback is not in the list, or when called from one of this
    // list's callbacks.
    bool Remove(Callback callback)
    {
        if (FiringHere())
            return false;
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->callback == callback) {
                entries.erase(it);
                size = entries.size();
                return true;
            }
        }
        return false;
    }

    // False while the list is empty: an event nobody listens to needs no lock.
    bool HasCallbacks() const { return size.load() != 0; }

    template <typename... Args>
    void Fire(Args... args)
    {
        if (!HasCallbacks())
            return;
        // A callback that causes the same event again (a write from a written
        // callback) runs the list again on this thread; the outer fire holds the lock.
        if (FiringHere()) {
            CallAll(args...);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        firingThread = std::this_thread::get_id();
        struct Reset {
            std::atomic<std::thread::id>& id;
            ~Reset() { id = std::thread::id(); }
        } reset{firingThread};
        CallAll(args...);
    }

private:
    struct Entry {
        Callback callback;
        void* user;
    };

    // Only the firing thread stores its own id here, so a match cannot be stale.
    bool FiringHere() const { return firingThread.load() == std::this_thread::get_id(); }

    template <typename... Args>
    void CallAll(Args... args)
    {
        int& depth = eventlist_detail::CallbackDepth();
        ++depth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{depth};
        for (const Entry& e : entries)
            e.callback(args..., e.user);
    }

    std::mutex mutex;
    std::list<Entry> entries;
    std::atomic<size_t> size{0};
    std::atomic<std::thread::id> firingThread{};
};

EventList<ZK_OnPortClosedEvent>& PortClosedEvents();
EventList<ZK_OnPortOpenFailedEvent>& PortOpenFailedEvents();
EventList<ZK_OnPortOpenedEvent>& PortOpenedEvents();
EventList<ZK_OnPortReceivedEvent>& PortReceivedEvents();
EventList<ZK_OnPortWrittenEvent>& PortWrittenEvents();
EventList<ZK_OnPrinterPrintedEvent>& PrinterPrintedEvents();
EventList<ZK_OnPrinterReceivedEvent>& PrinterReceivedEvents();
EventList<ZK_OnPrinterStatusEvent>& PrinterStatusEvents();

void FirePortClosedEvent(void* handle);
void FirePortOpenFailedEvent(void* handle, const char* name);
void FirePortOpenedEvent(void* handle, const char* name);
void FirePortReceivedEvent(void* handle, const unsigned char* data, int length);
void FirePortWrittenEvent(void* handle, const unsigned char* data, int length);
void FirePrinterPrintedEvent(void* handle, uint32_t printedCount);
void FirePrinterReceivedEvent(void* handle, uint32_t receivedCount);
void FirePrinterStatusEvent(void* handle, uint64_t errorBits, uint64_t infoBits);
