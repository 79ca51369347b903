#pragma once
// A handle's received protocol packages in arrival order. The receive thread
// appends and wakes the callers it concerns; callers sleep instead of polling. The
// list is bounded because a peer can send packages nobody asks for.
#include "protopackage.h"
#include "wakesignal.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <vector>

class ReceivedPackageList {
public:
    class Window;

    static constexpr size_t kMaxPackages = 512;
    static constexpr size_t kMaxBytes = size_t(1) << 20;

    // guard is the handle's package mutex; it also guards what the handle keeps
    // beside the list. Every member function takes it itself.
    explicit ReceivedPackageList(std::mutex& guard) : mutex(guard) {}
    ReceivedPackageList(const ReceivedPackageList&) = delete;
    ReceivedPackageList& operator=(const ReceivedPackageList&) = delete;

    class Wakes;

    // Appends and wakes the waiters it concerns; drops the oldest packages past the limits.
    void Append(ReceivedPackage package);
    // The same for a caller that already holds the guard; the waiters are woken when
    // wakes posts, best after the guard is released.
    void AppendLocked(ReceivedPackage package, Wakes& wakes);
    void Clear();
    size_t Count();
    size_t Bytes();
    // Moves the oldest package with this sub-command and parameter into *out.
    bool Take(uint16_t subCommand, uint32_t parameter, ReceivedPackage* out);
    // Waits until Take succeeds. Fails once timeoutMs passed on the monotonic clock or
    // keepWaiting returns false (asked before each sleep and at least every few
    // milliseconds).
    bool WaitTake(uint16_t subCommand, uint32_t parameter, ReceivedPackage* out, unsigned timeoutMs,
                  const std::function<bool()>& keepWaiting);
    // Wakes waiters so that they look at their keepWaiting condition again.
    void Wake();

private:
    friend class Window;

    bool TakeLocked(uint16_t subCommand, uint32_t parameter, ReceivedPackage* out);
    // Hands the package to an open window that waits for it (and wakes its waiter
    // when that was the last reply it expected); false when none does.
    bool ClaimLocked(ReceivedPackage& package, Wakes& wakes);
    bool WaitLocked(std::unique_lock<std::mutex>& lock, WakeSignal& signal, unsigned timeoutMs,
                    const std::function<bool()>& keepWaiting, const std::function<bool()>& done);

    // Returns once no Wakes is posting: a waiter that left the list may then destroy
    // its signal.
    void AwaitPosts() const;

    std::mutex& mutex;
    // Signals noted by a Wakes and not yet posted.
    std::atomic<int> posting{0};
    std::deque<ReceivedPackage> packages;
    size_t bytes = 0;
    std::list<Window*> windows;
    // The callers inside WaitTake: only they care about packages that enter the list.
    std::vector<WakeSignal*> takeWaiters;
};

// The waiters that packages appended under the guard wake, posted once the guard is
// released: woken under it, a waiter would find it held and sleep once more on it.
class ReceivedPackageList::Wakes {
public:
    explicit Wakes(ReceivedPackageList& list) : list(list) {}
    ~Wakes() { Post(); }
    Wakes(const Wakes&) = delete;
    Wakes& operator=(const Wakes&) = delete;

    void Post();

private:
    friend class ReceivedPackageList;

    // Under the guard.
    void Add(WakeSignal& signal);

    ReceivedPackageList& list;
    WakeSignal* signals[4];
    int count = 0;
};

// The replies one window of packages waits for. From Expect on, a package with the
// window's sub-command and an expected parameter is kept for the window (once per
// Expect) instead of entering the bounded list, so a window is never cut short by
// the bound however many packages it holds. Its waiter is woken once, when the last
// expected reply came. Lives on the waiting caller's stack; one window can serve the
// rounds of a whole transfer, keeping its storage.
class ReceivedPackageList::Window {
public:
    Window(ReceivedPackageList& list, uint16_t subCommand);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Forgets what the last round expected and got: replies still to come for it
    // then enter the list like any other package.
    void Restart();
    // Call before the request goes out. A matching package already listed (a late
    // reply of an earlier attempt) is taken at once.
    void Expect(uint32_t parameter);
    // Waits until every expected reply came and moves them, in the order expected,
    // into *out (when given). Fails as WaitTake does.
    bool Wait(unsigned timeoutMs, const std::function<bool()>& keepWaiting, std::vector<ReceivedPackage>* out);

private:
    friend class ReceivedPackageList;

    struct Slot {
        uint32_t parameter;
        bool arrived;
        ReceivedPackage package;
    };
    // The first expected slot for parameter whose reply has not come yet, or null.
    Slot* OpenSlot(uint32_t parameter);
    void Arrive(Slot& slot, ReceivedPackage& package);

    ReceivedPackageList& list;
    const uint16_t subCommand;
    // In the order expected; replies mostly come in that order, so the search for an
    // open slot starts at the first one still open.
    std::vector<Slot> slots;
    size_t firstOpen = 0;
    size_t missing = 0;
    WakeSignal complete;
};
