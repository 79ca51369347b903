/*
 * Keeps a handle's received packages in a bounded deque and lets callers sleep until the ones they
 * want arrive. The receive thread appends under the shared guard: an open Window expecting that
 * sub-command and parameter claims the package first; otherwise it enters the deque and every
 * WaitTake caller's signal is noted in a Wakes. Wakes posts those signals once the guard is
 * released and counts them in posting, so a waiter that leaves the list calls AwaitPosts before
 * its stack signal is destroyed. Each waiter sleeps at most kRecheckMs at a time, then rechecks
 * its keepWaiting condition.
 */
#include "receivedpackagelist.h"

#include "clock.h"

#include <thread>

namespace {
// Longest sleep between looks at a caller's keepWaiting condition, which can
// change without a signal (port closed, work flag cleared).
constexpr unsigned kRecheckMs = 5;
} // namespace

void ReceivedPackageList::Wakes::Add(WakeSignal& signal)
{
    // A signal posted here, under the guard, is not counted in posting: its waiter must take the
    // guard to leave the list, so it cannot destroy the signal while this post runs.
    if (count == int(sizeof signals / sizeof signals[0])) {
        signal.Post(); // more waiters than places: this one under the guard
        return;
    }
    signals[count++] = &signal;
    // Raised under the guard, so a waiter that leaves the list later already sees it nonzero in
    // AwaitPosts.
    list.posting.fetch_add(1);
}

void ReceivedPackageList::Wakes::Post()
{
    if (count == 0)
        return;
    for (int i = 0; i < count; ++i)
        signals[i]->Post();
    // Released after the posts: a waiter that saw it fall to 0 may destroy its signal.
    list.posting.fetch_sub(count, std::memory_order_release);
    // Reset so the destructor's Post, after an explicit one, posts nothing twice.
    count = 0;
}

void ReceivedPackageList::AwaitPosts() const
{
    while (posting.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

void ReceivedPackageList::AppendLocked(ReceivedPackage package, Wakes& wakes)
{
    if (ClaimLocked(package, wakes))
        return;
    bytes += package.data.size();
    packages.push_back(std::move(package));
    // Oldest first: the 513th package drops the oldest one. Over 1 MiB, old packages go until the
    // total fits, but the newest always stays, even when it alone exceeds the limit.
    while (packages.size() > kMaxPackages || (bytes > kMaxBytes && packages.size() > 1)) {
        bytes -= packages.front().data.size();
        packages.pop_front();
    }
    // Every WaitTake caller is woken, not just the one that matches; each rechecks its own match
    // under the guard.
    for (WakeSignal* waiter : takeWaiters)
        wakes.Add(*waiter);
}

void ReceivedPackageList::Append(ReceivedPackage package)
{
    Wakes wakes(*this);
    {
        std::lock_guard<std::mutex> lock(mutex);
        AppendLocked(std::move(package), wakes);
    }
    wakes.Post();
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
    // Searches from the front, so of several matches the oldest is taken; with out null the match
    // is just discarded.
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
    for (WakeSignal* waiter : takeWaiters)
        waiter->Post();
    for (Window* w : windows)
        w->complete.Post();
}

bool ReceivedPackageList::WaitLocked(std::unique_lock<std::mutex>& lock, WakeSignal& signal, unsigned timeoutMs,
                                     const std::function<bool()>& keepWaiting, const std::function<bool()>& done)
{
    MsDeadline deadline(timeoutMs);
    for (;;) {
        if (deadline.Expired())
            return false;
        if (done())
            return true;
        if (keepWaiting) {
            // Asked without the lock: it may look at the transport, which must not
            // wait for a receive thread that wants this mutex.
            lock.unlock();
            bool go = keepWaiting();
            lock.lock();
            if (!go)
                return false;
            // What it waits for may have come meanwhile.
            if (done())
                return true;
        }
        // The sleep is cut to 5 ms so keepWaiting is asked again soon; a remaining 0 becomes 1 so
        // WaitAtMost is never asked for 0 ms.
        unsigned slice = deadline.Remaining();
        if (slice > kRecheckMs)
            slice = kRecheckMs;
        lock.unlock();
        signal.WaitAtMost(slice ? slice : 1);
        lock.lock();
    }
}

bool ReceivedPackageList::WaitTake(uint16_t subCommand, uint32_t parameter, ReceivedPackage* out,
                                   unsigned timeoutMs, const std::function<bool()>& keepWaiting)
{
    WakeSignal signal;
    // Leaves the list, then lets a post under way finish before the signal goes.
    struct Waiting {
        ReceivedPackageList& list;
        WakeSignal& signal;
        ~Waiting()
        {
            {
                std::lock_guard<std::mutex> lock(list.mutex);
                auto& waiters = list.takeWaiters;
                for (auto it = waiters.begin(); it != waiters.end(); ++it) {
                    if (*it == &signal) {
                        waiters.erase(it);
                        break;
                    }
                }
            }
            list.AwaitPosts();
        }
    };
    Waiting waiting{*this, signal}; // after the lock below is released
    std::unique_lock<std::mutex> lock(mutex);
    takeWaiters.push_back(&signal);
    // The done check runs TakeLocked under the lock, so the package is taken in the same step that
    // finds it.
    return WaitLocked(lock, signal, timeoutMs, keepWaiting, [&] { return TakeLocked(subCommand, parameter, out); });
}

bool ReceivedPackageList::ClaimLocked(ReceivedPackage& package, Wakes& wakes)
{
    for (Window* w : windows) {
        // A complete window takes no more: a duplicate reply after the last expected one goes to
        // the list.
        if (w->subCommand != package.subCommand || w->missing == 0)
            continue;
        Window::Slot* slot = w->OpenSlot(package.parameter);
        if (!slot)
            continue;
        w->Arrive(*slot, package);
        // missing reaches 0 just once per round, so complete is posted only once.
        if (w->missing == 0)
            wakes.Add(w->complete);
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
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        list.windows.remove(this);
    }
    list.AwaitPosts();
}

ReceivedPackageList::Window::Slot* ReceivedPackageList::Window::OpenSlot(uint32_t parameter)
{
    // Slots before firstOpen have all arrived; with a repeated parameter the earliest open slot
    // fills first.
    for (size_t i = firstOpen; i < slots.size(); ++i)
        if (!slots[i].arrived && slots[i].parameter == parameter)
            return &slots[i];
    return nullptr;
}

void ReceivedPackageList::Window::Arrive(Slot& slot, ReceivedPackage& package)
{
    slot.arrived = true;
    slot.package = std::move(package);
    --missing;
    // Skips only a contiguous arrived prefix: with slots 0, 1, 2 and slot 1 arriving first,
    // firstOpen stays 0; when slot 0 then arrives it jumps to 2.
    while (firstOpen < slots.size() && slots[firstOpen].arrived)
        ++firstOpen;
}

void ReceivedPackageList::Window::Restart()
{
    std::lock_guard<std::mutex> lock(list.mutex);
    slots.clear(); // keeps the storage for the next round
    firstOpen = 0;
    missing = 0;
    // Drops a post left by the previous round, so the next Wait does not wake early.
    complete.Reset();
}

void ReceivedPackageList::Window::Expect(uint32_t parameter)
{
    std::lock_guard<std::mutex> lock(list.mutex);
    slots.push_back(Slot{parameter, false, ReceivedPackage()});
    ++missing;
    ReceivedPackage early;
    // A match already in the list is moved out of it and into the new slot, which may complete the
    // window at once.
    if (list.TakeLocked(subCommand, parameter, &early))
        Arrive(slots.back(), early);
}

bool ReceivedPackageList::Window::Wait(unsigned timeoutMs, const std::function<bool()>& keepWaiting,
                                       std::vector<ReceivedPackage>* out)
{
    std::unique_lock<std::mutex> lock(list.mutex);
    // Everything may have come while the requests were still going out.
    if (missing != 0 && !list.WaitLocked(lock, complete, timeoutMs, keepWaiting, [this] { return missing == 0; }))
        return false;
    if (out) {
        out->reserve(out->size() + slots.size());
        // The packages are moved out, so the slots keep empty ones until Restart.
        for (Slot& slot : slots)
            out->push_back(std::move(slot.package));
    }
    return true;
}
