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
    if (ClaimLocked(package)) {
        changed.notify_all();
        return;
    }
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

bool ReceivedPackageList::WaitLocked(std::unique_lock<std::mutex>& lock, unsigned timeoutMs,
                                     const std::function<bool()>& keepWaiting, const std::function<bool()>& done)
{
    MsDeadline deadline(timeoutMs);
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
        if (done())
            return true;
        unsigned slice = deadline.Remaining();
        if (slice > kRecheckMs)
            slice = kRecheckMs;
        changed.wait_for(lock, std::chrono::milliseconds(slice ? slice : 1));
    }
}

bool ReceivedPackageList::WaitTake(uint16_t subCommand, uint32_t parameter, ReceivedPackage* out,
                                   unsigned timeoutMs, const std::function<bool()>& keepWaiting)
{
    std::unique_lock<std::mutex> lock(mutex);
    return WaitLocked(lock, timeoutMs, keepWaiting, [&] { return TakeLocked(subCommand, parameter, out); });
}

bool ReceivedPackageList::ClaimLocked(ReceivedPackage& package)
{
    for (Window* w : windows) {
        if (w->subCommand != package.subCommand)
            continue;
        auto it = w->open.find(package.parameter);
        if (it == w->open.end() || it->second == 0)
            continue;
        --it->second;
        --w->missing;
        w->claimed[package.parameter].push_back(std::move(package));
        return true;
    }
    return false;
}

ReceivedPackageList::Window::Window(ReceivedPackageList& list, uint16_t subCommand)
    : list(list), subCommand(subCommand)
{
    std::lock_guard<std::mutex> lock(list.mutex);
    list.windows.push_back(this);
}

ReceivedPackageList::Window::~Window()
{
    std::lock_guard<std::mutex> lock(list.mutex);
    list.windows.remove(this);
}

void ReceivedPackageList::Window::Expect(uint32_t parameter)
{
    std::lock_guard<std::mutex> lock(list.mutex);
    expected.push_back(parameter);
    ReceivedPackage early;
    if (list.TakeLocked(subCommand, parameter, &early)) {
        claimed[parameter].push_back(std::move(early));
        return;
    }
    ++open[parameter];
    ++missing;
}

bool ReceivedPackageList::Window::Wait(unsigned timeoutMs, const std::function<bool()>& keepWaiting,
                                       std::vector<ReceivedPackage>* out)
{
    std::unique_lock<std::mutex> lock(list.mutex);
    // Everything may have come while the requests were still going out.
    if (missing != 0 && !list.WaitLocked(lock, timeoutMs, keepWaiting, [this] { return missing == 0; }))
        return false;
    if (out) {
        for (uint32_t parameter : expected) {
            std::deque<ReceivedPackage>& q = claimed[parameter];
            out->push_back(std::move(q.front()));
            q.pop_front();
        }
    }
    return true;
}
