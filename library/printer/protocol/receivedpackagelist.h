#pragma once
// A handle's received protocol packages in arrival order. The receive thread
// appends and signals; callers wait on the condition instead of polling. The
// list is bounded because a peer can send packages nobody asks for.
#include "protopackage.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

class ReceivedPackageList {
public:
    static constexpr size_t kMaxPackages = 512;
    static constexpr size_t kMaxBytes = size_t(1) << 20;

    // guard is the handle's package mutex; it also guards what the handle keeps
    // beside the list. Every member function takes it itself.
    explicit ReceivedPackageList(std::mutex& guard) : mutex(guard) {}
    ReceivedPackageList(const ReceivedPackageList&) = delete;
    ReceivedPackageList& operator=(const ReceivedPackageList&) = delete;

    // Appends and wakes every waiter; drops the oldest packages past the limits.
    void Append(ReceivedPackage package);
    // The same for a caller that already holds the guard.
    void AppendLocked(ReceivedPackage package);
    void Clear();
    size_t Count();
    size_t Bytes();
    // Moves the oldest package with this sub-command and parameter into *out.
    bool Take(uint16_t subCommand, uint32_t parameter, ReceivedPackage* out);
    // Waits until at least minCount packages are listed and Take succeeds. Fails
    // once timeoutMs passed on the monotonic clock or keepWaiting returns false
    // (asked before each look and at least every few milliseconds).
    bool WaitTake(uint16_t subCommand, uint32_t parameter, ReceivedPackage* out, unsigned timeoutMs,
                  const std::function<bool()>& keepWaiting, size_t minCount = 1);
    // Wakes waiters so that they look at their keepWaiting condition again.
    void Wake();

private:
    bool TakeLocked(uint16_t subCommand, uint32_t parameter, ReceivedPackage* out);

    std::mutex& mutex;
    std::condition_variable changed;
    std::deque<ReceivedPackage> packages;
    size_t bytes = 0;
};
