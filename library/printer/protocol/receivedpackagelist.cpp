#include "receivedpackagelist.h"

#include "clock.h"

#include <chrono>

namespace {
// Longest sleep between looks at a caller's keepWaiting condition, which can
// change without a signal (port closed, work flag cleared).
constexpr unsigned kRecheckMs = 5;
} // namespace

void ReceivedPackageList::AppendLocked(ReceivedPackage package)
{
    bytes += package.data.size();
    packages.push_back(std::move(package));
    while (packages.size() > kMaxPackages || (bytes > kMaxBytes && packages.size() > 1)) {
        bytes -= packages.front().data.size();
        packages.pop_front();
    }
    changed.notify_all();
}

void ReceivedPackageList::Append(ReceivedPackage package)
{
    std::lock_guard<std::mutex> lock(mutex);
    AppendLocked(std::move(package));
}

void ReceivedPackageList::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    packages.clear();
    bytes = 0;
}

size_t ReceivedPackageList::Count()
{
    std::lock_guard<std::mutex> lock(mutex);
    return packages.size();
}

size_t ReceivedPackageList::Bytes()
{
    std::lock_guard<std::mutex> lock(mutex);
    return bytes;
}

bool ReceivedPackageList::TakeLocked(uint16_t subCommand, uint32_t parameter, ReceivedPackage* out)
{
    for (auto it = packages.begin(); it != packages.end(); ++it) {
        if (it->subCommand == subCommand && it->parameter == parameter) {
            bytes -= it->data.size();
            if (out)
                *out = std::move(*it);
            packages.erase(it);
            return true;
        }
    }
    return false;
}

bool ReceivedPackageList::Take(uint16_t subCommand, uint32_t parameter, ReceivedPackage* out)
{
    std::lock_guard<std::mutex> lock(mutex);
    return TakeLocked(subCommand, parameter, out);
}

void ReceivedPackageList::Wake()
{
    std::lock_guard<std::mutex> lock(mutex);
    changed.notify_all();
}

bool ReceivedPackageList::WaitTake(uint16_t subCommand, uint32_t parameter, ReceivedPackage* out,
                                   unsigned timeoutMs, const std::function<bool()>& keepWaiting, size_t minCount)
{
    MsDeadline deadline(timeoutMs);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (deadline.Expired())
            return false;
        if (keepWaiting) {
            // Asked without the lock: it may look at the transport, which must not
            // wait for a receive thread that wants this mutex.
            lock.unlock();
            bool go = keepWaiting();
            lock.lock();
            if (!go)
                return false;
        }
        if (packages.size() >= minCount && TakeLocked(subCommand, parameter, out))
            return true;
        unsigned slice = deadline.Remaining();
        if (slice > kRecheckMs)
            slice = kRecheckMs;
        changed.wait_for(lock, std::chrono::milliseconds(slice ? slice : 1));
    }
}
