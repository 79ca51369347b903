/*
 * Runs one printer search per thread object on its own QThread. The search gets a shared cancel
 * flag and a C callback whose user pointer is the thread object. The callback copies each answer's
 * C strings into QStrings and emits them as a signal. The search function is captured when the
 * thread object is made, from a process-wide default that tests can replace and that otherwise is
 * the library's DiscoverNetPrinters.
 */
#include "netprinterdiscoverthread.h"

#include "netdiscovery.h"

#include <mutex>

namespace {

constexpr unsigned kSearchTimeoutMs = 3000;

int librarySearch(unsigned timeoutMs, int* cancel, NetPrinterDiscoveredCallback callback, void* user)
{
    return DiscoverNetPrinters(timeoutMs, cancel, callback, user);
}

std::mutex defaultSearchMutex;
NetPrinterSearch defaultSearch;

// The default is copied under the lock, since setDefaultSearchForTest may assign it while a thread
// object is being made.
NetPrinterSearch currentDefaultSearch()
{
    std::lock_guard<std::mutex> lock(defaultSearchMutex);
    if (defaultSearch)
        return defaultSearch;
    return librarySearch;
}

// A null text from the library reads as a null QString.
QString textOf(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

NetPrinterDiscoverThread::NetPrinterDiscoverThread(QObject* parent) : QThread(parent), search(currentDefaultSearch())
{
}

NetPrinterDiscoverThread::~NetPrinterDiscoverThread()
{
    // Destroying a running QThread aborts the program; the owner normally stopped it already.
    setCancelFlag(1);
    wait();
}

void NetPrinterDiscoverThread::setCancelFlag(int value)
{
    // The search polls cancelFlag on its own thread, so writes go through an atomic store it can
    // see.
    __atomic_store_n(&cancelFlag, value, __ATOMIC_SEQ_CST);
}

int NetPrinterDiscoverThread::cancelFlagValue() const
{
    return __atomic_load_n(&cancelFlag, __ATOMIC_SEQ_CST);
}

void NetPrinterDiscoverThread::setDefaultSearchForTest(NetPrinterSearch search)
{
    std::lock_guard<std::mutex> lock(defaultSearchMutex);
    defaultSearch = std::move(search);
}

void NetPrinterDiscoverThread::run()
{
    try {
        if (search)
            search(kSearchTimeoutMs, &cancelFlag, netPrinterDiscoveredCallback, this);
    } catch (...) {
        // The search simply ends; finished() still re-enables the form.
    }
}

void netPrinterDiscoveredCallback(const char* local_ip, const char* discovered_mac, const char* discovered_ip,
                                  const char* discovered_name, void* user)
{
    auto* thread = static_cast<NetPrinterDiscoverThread*>(user);
    if (!thread)
        return;
    try {
        // The library's texts live only during this call, so they are copied into QStrings before
        // the signal goes out.
        emit thread->netPrinterDiscovered(textOf(local_ip), textOf(discovered_mac), textOf(discovered_ip),
                                          textOf(discovered_name));
    } catch (...) {
        // Runs on a library thread: nothing may escape into it.
    }
}
