// The receive thread, its ring and the error close, on a scripted threaded device.
#include "hexbytes.h"
#include "rundetached.h"
#include "vqthreadio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Polls every millisecond until the condition holds or ms have passed, returning false on the
// timeout so callers can ASSERT on it.
bool WaitFor(const std::function<bool()>& condition, int ms = 5000)
{
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

long ElapsedMs(Clock::time_point since)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Atomics because the receive thread or the error-close thread may open and release the device
// while the test thread reads these.
struct DeviceLog {
    std::atomic<int> opens{0};
    std::atomic<int> releases{0};
    std::atomic<bool> held{false};
};

// A device read by the receive thread: bytes come from a queue; the test can end
// the stream (after the queued bytes) or make the next read fail.
class FakeDevice : public VQThreadIO {
public:
    // Without a log of its own the device counts into ownLog, so log is never null.
    explicit FakeDevice(DeviceLog* log = nullptr, bool threaded = true)
        : log(log ? log : &ownLog), threaded(threaded)
    {
    }
    // Closing here means a destroyed open device releases its connection without calling the close
    // callback, as DestroyedWhileOpenClosesSilently checks.
    ~FakeDevice() override { CloseSilently(); }

    // A null name fails before anything is counted; if the receive thread cannot start, opened and
    // held are undone so the open fails without leaving the device held, and releases is not
    // counted.
    bool BaseOpen(const char* name) override
    {
        BeginOpen();
        if (!name)
            return false;
        ++log->opens;
        log->held = true;
        opened = true;
        if (threaded && !StartReceiveThread(64)) {
            opened = false;
            log->held = false;
            return false;
        }
        return true;
    }
    void BaseClose() override
    {
        // The receive thread is stopped before held is cleared, so no read runs on a device
        // already marked released.
        StopReceiveThread();
        log->held = false;
        ++log->releases;
    }
    // Every write is accepted in full.
    int BaseWrite(const unsigned char*, int length, unsigned) override { return length; }
    // Waits up to timeout for queued bytes, a failure request or an end request. A pending failure
    // wins over queued bytes: it is used once, sets the error flag and returns -1. With nothing
    // queued it returns 0 and, when End was called, marks the read end, so the end comes only
    // after every fed byte has been read; otherwise it copies up to length bytes in order.
    int BaseRead(unsigned char* buffer, int length, unsigned timeout) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait_for(lock, std::chrono::milliseconds(timeout),
                      [this] { return !input.empty() || failNext || endAfterInput; });
        if (failNext) {
            failNext = false;
            error = true;
            return -1;
        }
        if (input.empty()) {
            if (endAfterInput)
                readEnd = true;
            return 0;
        }
        int n = 0;
        while (n < length && !input.empty()) {
            buffer[n++] = input.front();
            input.pop_front();
        }
        return n;
    }

    // Each of these takes the mutex and notifies, waking a BaseRead that is waiting on the
    // condition variable.
    void Feed(const Bytes& bytes)
    {
        std::lock_guard<std::mutex> lock(mutex);
        input.insert(input.end(), bytes.begin(), bytes.end());
        wake.notify_all();
    }
    void End()
    {
        std::lock_guard<std::mutex> lock(mutex);
        endAfterInput = true;
        wake.notify_all();
    }
    void Fail()
    {
        std::lock_guard<std::mutex> lock(mutex);
        failNext = true;
        wake.notify_all();
    }
    // Bytes currently held in the ring, waiting to be read.
    uint32_t Buffered() const { return Ring()->Count(); }
    // Gives the tests access to WaitForErrorClose, which they call before checking what a held
    // error close did.
    void WaitForErrorCloses() { WaitForErrorClose(); }

    DeviceLog ownLog;
    DeviceLog* log;

private:
    bool threaded;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<unsigned char> input;
    bool failNext = false;
    bool endAfterInput = false;
};

// Locked because OnReceived runs on the receive thread while the test thread polls Size.
struct Received {
    std::mutex mutex;
    Bytes bytes;
    size_t Size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bytes.size();
    }
};

// Appends each delivered run, so the test can compare everything the callback saw with what was
// fed.
void OnReceived(const unsigned char* data, int length, void* user)
{
    auto* r = static_cast<Received*>(user);
    std::lock_guard<std::mutex> lock(r->mutex);
    r->bytes.insert(r->bytes.end(), data, data + length);
}

// thread records the thread that made the latest OnClosed call, so a test can check that an error
// close ran off the test thread.
struct Closed {
    std::atomic<int> calls{0};
    std::thread::id thread;
};

void OnClosed(void* user)
{
    auto* c = static_cast<Closed*>(user);
    c->thread = std::this_thread::get_id();
    ++c->calls;
}

// The i / 251 term shifts the sequence every 251 bytes: byte 0 is 0 while byte 256 is (1792 + 1) &
// 0xFF = 1, so a slip of 256 bytes shows as a mismatch.
Bytes Pattern(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
    return b;
}

// Allows a given number of thread starts, then refuses every later one.
std::atomic<int> g_threadsAllowed{0};
// fetch_sub returns the old value: with 1 allowed the first start sees 1 and passes, the next sees
// 0 and later calls see negatives, all refused.
bool LimitedThreads() { return g_threadsAllowed.fetch_sub(1) > 0; }

// Installs the gate for its scope only; it decides both receive-thread starts and RunDetached
// calls, as the tests below show.
struct GateGuard {
    explicit GateGuard(int allowed)
    {
        g_threadsAllowed = allowed;
        SetRunDetachedGateForTest(&LimitedThreads);
    }
    ~GateGuard() { SetRunDetachedGateForTest(nullptr); }
};

// A ring of kSize places holds only kSize - 1 bytes, keeping one place free; Skip past the count
// drops only what is there, so Skip(5) on 3 bytes returns 3, and Clear on an empty ring does
// nothing harmful.
TEST(ByteRing, KeepsOrderAndOnePlaceFree)
{
    ByteRing ring;
    EXPECT_TRUE(ring.IsEmpty());
    for (uint32_t i = 0; i < ByteRing::kSize - 1; ++i)
        ASSERT_TRUE(ring.Push(static_cast<unsigned char>(i))) << i;
    EXPECT_TRUE(ring.IsFull());
    EXPECT_FALSE(ring.Push(0xEE));
    EXPECT_EQ(ring.Count(), ByteRing::kSize - 1);
    for (uint32_t i = 0; i < ByteRing::kSize - 1; ++i) {
        unsigned char b = 0;
        ASSERT_TRUE(ring.Pop(&b));
        ASSERT_EQ(b, static_cast<unsigned char>(i)) << i;
    }
    unsigned char b = 0;
    EXPECT_FALSE(ring.Pop(&b));

    // Across the wrap of the indices, several times over.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 10000; ++i)
            ASSERT_TRUE(ring.Push(static_cast<unsigned char>(i + round)));
        for (int i = 0; i < 10000; ++i) {
            ASSERT_TRUE(ring.Pop(&b));
            ASSERT_EQ(b, static_cast<unsigned char>(i + round));
        }
    }

    ring.Push(1);
    ring.Push(2);
    ring.Push(3);
    EXPECT_EQ(ring.Skip(5), 3u);
    EXPECT_TRUE(ring.IsEmpty());
    ring.Push(4);
    ring.Clear();
    EXPECT_TRUE(ring.IsEmpty());
    ring.Clear();
    EXPECT_EQ(ring.Count(), 0u);
}

// Runs pushed at once land as byte by byte pushes would: in order, across the
// wrap, and cut where the ring is full.
TEST(ByteRing, RunsKeepOrderAcrossTheWrapAndStopWhenFull)
{
    ByteRing ring;
    EXPECT_EQ(ring.Push(nullptr, 0), 0u);
    const Bytes run = Pattern(ByteRing::kSize + 10);
    unsigned char b = 0;
    // Start kSize - 3 makes the first run wrap after three bytes; start 5000 makes the wrap land
    // inside the second run.
    for (uint32_t start : {0u, 5000u, ByteRing::kSize - 3}) {
        SCOPED_TRACE(start);
        ring.Clear();
        // Moves both indices to start.
        for (uint32_t i = 0; i < start % ByteRing::kSize; ++i) {
            ring.Push(0);
            ring.Pop(&b);
        }
        ASSERT_EQ(ring.Push(run.data(), 7000), 7000u);
        // The second run asks for kSize + 10 - 7000 bytes but only kSize - 1 - 7000 places are
        // free, so the rest is cut off.
        ASSERT_EQ(ring.Push(run.data() + 7000, uint32_t(run.size()) - 7000), ByteRing::kSize - 1 - 7000);
        EXPECT_TRUE(ring.IsFull());
        EXPECT_EQ(ring.Push(run.data(), 1), 0u);
        for (uint32_t i = 0; i < ByteRing::kSize - 1; ++i) {
            ASSERT_TRUE(ring.Pop(&b));
            ASSERT_EQ(b, run[i]) << i;
        }
        EXPECT_TRUE(ring.IsEmpty());
    }
}

// The callback gets all 20000 bytes while the ring keeps the first 16383 and drops the later ones
// rather than overwriting.
TEST(ThreadIO, FullRingKeepsTheFirstBytesWhileTheCallbackSeesAll)
{
    FakeDevice dev;
    Received seen;
    dev.SetOnReceived(&OnReceived, &seen);
    ASSERT_TRUE(dev.Open("dev"));
    const Bytes sent = Pattern(20000);
    dev.Feed(sent);
    ASSERT_TRUE(WaitFor([&] { return seen.Size() == sent.size(); }));
    EXPECT_EQ(seen.bytes, sent);
    EXPECT_EQ(dev.Buffered(), 16383u);

    Bytes got(20000);
    ASSERT_EQ(dev.ReadBuffered(got.data(), 16383, 1000), 16383);
    got.resize(16383);
    EXPECT_EQ(ToHex(got), ToHex(Bytes(sent.begin(), sent.begin() + 16383)));
    unsigned char extra = 0;
    // With the ring empty, a timeout of 0 gives back 0 bytes rather than -1.
    EXPECT_EQ(dev.ReadBuffered(&extra, 1, 0), 0);
    dev.Close();
}

struct DeadlineRow {
    int available;   // bytes in the ring before the read
    int length;      // bytes asked for
    unsigned timeout;
    int result;
    long minMs;      // the read must not give up earlier
    long maxMs;      // and must have ended by then
};

TEST(ThreadIO, ReadBufferedCountsWholeSeconds)
{
    // The maxMs bounds leave room above each whole-second deadline for a busy machine.
    const DeadlineRow rows[] = {
        /*0 silent printer, 100 ms is one whole second */ {0, 1, 100, 0, 1000, 2500},
        /*1 some bytes came: still waits the deadline  */ {3, 10, 1000, 3, 1000, 2500},
        /*2 all asked for: returns at once             */ {10, 10, 5000, 10, 0, 4000},
        /*3 timeout 0: until the second counter moves   */ {0, 1, 0, 0, 0, 1500},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const DeadlineRow& r = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        FakeDevice dev;
        ASSERT_TRUE(dev.Open("dev"));
        dev.Feed(Pattern(size_t(r.available)));
        ASSERT_TRUE(WaitFor([&] { return dev.Buffered() == uint32_t(r.available); }));
        Bytes got(size_t(r.length));
        auto start = Clock::now();
        // Row 1 shows a partial read: the 3 buffered bytes come back only at the deadline, not as
        // soon as they are there.
        EXPECT_EQ(dev.ReadBuffered(got.data(), r.length, r.timeout), r.result);
        long ms = ElapsedMs(start);
        EXPECT_GE(ms, r.minMs);
        EXPECT_LE(ms, r.maxMs);
        dev.Close();
    }
}

TEST(ThreadIO, EndOfStreamDeliversTheRingBeforeMinusOne)
{
    FakeDevice dev;
    ASSERT_TRUE(dev.Open("dev"));
    dev.Feed(HexBytes("01 02 03 04 05"));
    dev.End();
    // Once End takes effect the receive thread exits while the device stays open, with the five
    // bytes still in the ring.
    ASSERT_TRUE(WaitFor([&] { return !dev.IsReceiveThreadAlive(); }));
    EXPECT_TRUE(dev.IsReadEnd());
    EXPECT_TRUE(dev.IsOpened());

    unsigned char buf[10] = {};
    ASSERT_EQ(dev.ReadBuffered(buf, 3, 1000), 3);
    EXPECT_EQ(ToHex(buf, 3), "01 02 03");
    auto start = Clock::now();
    ASSERT_EQ(dev.ReadBuffered(buf, 10, 5000), 2);
    EXPECT_LT(ElapsedMs(start), 4000) << "an ended stream must not wait for the deadline";
    EXPECT_EQ(ToHex(buf, 2), "04 05");
    // The stream has ended and the ring is empty, so the read returns -1 rather than 0.
    EXPECT_EQ(dev.ReadBuffered(buf, 10, 1000), -1);
    dev.Close();
}

// The reader is already waiting when the two bytes and the end arrive 50 ms later; it gets both
// bytes at once, and only the next read sees -1.
TEST(ThreadIO, AnswerThenEndReachesAWaitingReader)
{
    FakeDevice dev;
    ASSERT_TRUE(dev.Open("dev"));
    std::thread printer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        dev.Feed(HexBytes("4F 4B"));
        dev.End();
    });
    unsigned char buf[16] = {};
    int n = dev.ReadBuffered(buf, 16, 5000);
    printer.join();
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ToHex(buf, 2), "4F 4B");
    EXPECT_EQ(dev.ReadBuffered(buf, 16, 1000), -1);
    dev.Close();
}

// The failure is requested only after the reader has drained the ring, so the read must return the
// five bytes it holds rather than -1. The error close then runs the callback once and no explicit
// Close is needed.
TEST(ThreadIO, BytesTakenBeforeAFailureAreReturned)
{
    FakeDevice dev;
    Received seen;
    Closed closed;
    dev.SetOnReceived(&OnReceived, &seen);
    dev.SetOnClosed(&OnClosed, &closed);
    ASSERT_TRUE(dev.Open("dev"));
    dev.Feed(HexBytes("10 20 30 40 50"));
    std::thread breaker([&] {
        // Fail only once the reader has taken all five bytes out of the ring.
        if (WaitFor([&] { return seen.Size() == 5 && dev.Buffered() == 0; }))
            dev.Fail();
    });
    unsigned char buf[10] = {};
    int n = dev.ReadBuffered(buf, 10, 10000);
    breaker.join();
    ASSERT_EQ(n, 5);
    EXPECT_EQ(ToHex(buf, 5), "10 20 30 40 50");
    ASSERT_TRUE(WaitFor([&] { return closed.calls == 1; }));
    EXPECT_EQ(dev.ReadBuffered(buf, 10, 1000), -1);
}

// A never-opened device gives -1 at once; a device opened without a receive thread gives -1 well
// within the timeout; and bytes left in the ring at Close cannot be read afterwards.
TEST(ThreadIO, ClosedOrThreadlessTransportReadsMinusOne)
{
    unsigned char b = 0;
    FakeDevice never;
    EXPECT_EQ(never.ReadBuffered(&b, 1, 1000), -1);
    EXPECT_EQ(never.Read(&b, 1, 1000), -1);

    FakeDevice threadless(nullptr, false);
    ASSERT_TRUE(threadless.Open("dev"));
    auto start = Clock::now();
    EXPECT_EQ(threadless.ReadBuffered(&b, 1, 3000), -1);
    EXPECT_LT(ElapsedMs(start), 2500);
    threadless.Close();

    FakeDevice closed;
    ASSERT_TRUE(closed.Open("dev"));
    closed.Feed(HexBytes("AA"));
    ASSERT_TRUE(WaitFor([&] { return closed.Buffered() == 1; }));
    closed.Close();
    EXPECT_EQ(closed.ReadBuffered(&b, 1, 1000), -1);
}

// A read failure makes the device close itself on another thread: the callback runs once, the
// connection is released and the receive thread is gone; the owner's later Close adds no second
// callback, and a reopen starts with no error flag.
TEST(ThreadIO, ErrorClosesFromItsOwnThreadOnceAndCanReopen)
{
    DeviceLog log;
    FakeDevice dev(&log);
    Closed closed;
    dev.SetOnClosed(&OnClosed, &closed);
    ASSERT_TRUE(dev.Open("dev"));
    dev.Fail();
    ASSERT_TRUE(WaitFor([&] { return closed.calls == 1 && !dev.IsOpened(); }));
    EXPECT_NE(closed.thread, std::this_thread::get_id());
    EXPECT_EQ(log.releases, 1);
    EXPECT_FALSE(log.held);
    EXPECT_FALSE(dev.IsReceiveThreadAlive());
    dev.Close();
    EXPECT_EQ(closed.calls, 1);

    ASSERT_TRUE(dev.Open("again"));
    EXPECT_FALSE(dev.IsError());
    dev.Feed(HexBytes("7E 7F"));
    unsigned char buf[2] = {};
    ASSERT_EQ(dev.ReadBuffered(buf, 2, 3000), 2);
    EXPECT_EQ(ToHex(buf, 2), "7E 7F");
    dev.Close();
    EXPECT_EQ(closed.calls, 2);
    EXPECT_EQ(log.releases, 2);
}

// Holds each error-close thread after it started, before it closes, until released.
struct HeldErrorClose {
    static std::atomic<int> entered;
    static std::atomic<bool> release;
    // Counts the arrival and then spins until release is set; plain statics because the hook
    // receives only the device pointer.
    static void Hook(VQThreadIO*)
    {
        ++entered;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    HeldErrorClose()
    {
        entered = 0;
        release = false;
        VQThreadIO::SetErrorCloseHookForTest(&Hook);
    }
    ~HeldErrorClose()
    {
        // release is set before the hook is removed, so an error-close thread still spinning can
        // go on.
        release = true;
        VQThreadIO::SetErrorCloseHookForTest(nullptr);
    }
};
std::atomic<int> HeldErrorClose::entered{0};
std::atomic<bool> HeldErrorClose::release{false};

// The error close is held while the owner closes and opens again; once released it must leave the
// new connection alone: still open, one callback, one release, and the device still held.
TEST(ThreadIO, LateErrorCloseLeavesTheNextConnectionOpen)
{
    DeviceLog log;
    FakeDevice dev(&log);
    Closed closed;
    dev.SetOnClosed(&OnClosed, &closed);
    HeldErrorClose held;
    ASSERT_TRUE(dev.Open("first"));
    dev.Fail();
    ASSERT_TRUE(WaitFor([&] { return HeldErrorClose::entered == 1; }));
    // The owner closes and opens again before the error close takes its turn.
    dev.Close();
    EXPECT_EQ(closed.calls, 1);
    ASSERT_TRUE(dev.Open("second"));
    HeldErrorClose::release = true;
    dev.WaitForErrorCloses();

    EXPECT_TRUE(dev.IsOpened());
    EXPECT_EQ(closed.calls, 1);
    EXPECT_EQ(log.releases, 1);
    EXPECT_TRUE(log.held);
    dev.Feed(HexBytes("5A"));
    unsigned char b = 0;
    ASSERT_EQ(dev.ReadBuffered(&b, 1, 3000), 1);
    EXPECT_EQ(b, 0x5A);
    dev.Close();
    EXPECT_EQ(closed.calls, 2);
}

// With nothing reopened, the held error close still closes its own connection once it is let go,
// calling the callback once.
TEST(ThreadIO, HeldErrorCloseStillClosesItsOwnConnection)
{
    FakeDevice dev;
    Closed closed;
    dev.SetOnClosed(&OnClosed, &closed);
    HeldErrorClose held;
    ASSERT_TRUE(dev.Open("dev"));
    dev.Fail();
    ASSERT_TRUE(WaitFor([&] { return HeldErrorClose::entered == 1; }));
    HeldErrorClose::release = true;
    dev.WaitForErrorCloses();
    EXPECT_FALSE(dev.IsOpened());
    EXPECT_EQ(closed.calls, 1);
}

// Bytes left from the previous connection are gone on reopen, whether that connection was closed
// by the owner or by an error close.
TEST(ThreadIO, ReopenDropsBytesOfTheEarlierConnection)
{
    FakeDevice dev;
    ASSERT_TRUE(dev.Open("dev"));
    dev.Feed(HexBytes("01 02 03"));
    ASSERT_TRUE(WaitFor([&] { return dev.Buffered() == 3; }));
    dev.Close();
    ASSERT_TRUE(dev.Open("dev"));
    EXPECT_EQ(dev.Buffered(), 0u);
    dev.Feed(HexBytes("0A"));
    unsigned char buf[4] = {};
    ASSERT_EQ(dev.ReadBuffered(buf, 1, 3000), 1);
    EXPECT_EQ(buf[0], 0x0A) << "an old reply was read as the new one";
    dev.Close();

    // Also when the earlier connection ended by an error close.
    ASSERT_TRUE(dev.Open("dev"));
    dev.Feed(HexBytes("EE EE"));
    ASSERT_TRUE(WaitFor([&] { return dev.Buffered() == 2; }));
    dev.Fail();
    ASSERT_TRUE(WaitFor([&] { return !dev.IsOpened(); }));
    dev.WaitForErrorCloses();
    ASSERT_TRUE(dev.Open("dev"));
    EXPECT_EQ(dev.Buffered(), 0u);
    dev.Close();
}

// With the gate refusing the receive thread, Open fails, nothing stays held and Write returns -1;
// once the guard is gone the same device opens again.
TEST(ThreadIO, OpenFailsAndReleasesWhenNoThreadStarts)
{
    DeviceLog log;
    FakeDevice dev(&log);
    {
        GateGuard refuse(0);
        EXPECT_FALSE(dev.Open("dev"));
    }
    EXPECT_FALSE(dev.IsOpened());
    EXPECT_FALSE(log.held);
    EXPECT_FALSE(dev.IsReceiveThreadAlive());
    unsigned char b = 0;
    EXPECT_EQ(dev.Write(&b, 1, 100), -1);

    ASSERT_TRUE(dev.Open("dev"));
    dev.Close();
}

// The gate lets the receive thread start but refuses the error-close thread, so after the failure
// the device reads and writes -1 with no callback until the owner closes it, which then calls back
// and releases once.
TEST(ThreadIO, FailedErrorCloseLeavesTheOwnerToClose)
{
    DeviceLog log;
    Closed closed;
    {
        FakeDevice dev(&log);
        dev.SetOnClosed(&OnClosed, &closed);
        GateGuard onlyReceiveThread(1);
        ASSERT_TRUE(dev.Open("dev"));
        dev.Fail();
        ASSERT_TRUE(WaitFor([&] { return !dev.IsReceiveThreadAlive(); }));
        unsigned char b = 0;
        EXPECT_EQ(dev.Read(&b, 1, 1000), -1);
        EXPECT_EQ(dev.Write(&b, 1, 100), -1);
        EXPECT_EQ(closed.calls, 0);
        dev.Close();
        EXPECT_EQ(closed.calls, 1);
        EXPECT_EQ(log.releases, 1);
    }
}

// Deleting an open device releases its connection without a close callback.
TEST(ThreadIO, DestroyedWhileOpenClosesSilently)
{
    DeviceLog log;
    Closed closed;
    auto* dev = new FakeDevice(&log);
    dev->SetOnClosed(&OnClosed, &closed);
    ASSERT_TRUE(dev->Open("dev"));
    dev->Feed(HexBytes("01"));
    delete dev;
    EXPECT_EQ(log.releases, 1);
    EXPECT_FALSE(log.held);
    EXPECT_EQ(closed.calls, 0);
}

// Skip drops bytes from the front of the ring, so the read gets 04 05 after skipping three;
// skipping more than is buffered empties it; ClearReadBuffer on an empty ring is harmless, and
// bytes fed after a clear arrive normally.
TEST(ThreadIO, SkipAndClearDropBufferedBytes)
{
    FakeDevice dev;
    ASSERT_TRUE(dev.Open("dev"));
    dev.ClearReadBuffer();
    dev.Feed(HexBytes("01 02 03 04 05 06 07 08 09 0A"));
    ASSERT_TRUE(WaitFor([&] { return dev.Buffered() == 10; }));
    dev.SkipAvailable(3);
    unsigned char buf[4] = {};
    ASSERT_EQ(dev.ReadBuffered(buf, 2, 1000), 2);
    EXPECT_EQ(ToHex(buf, 2), "04 05");
    dev.SkipAvailable(50);
    EXPECT_EQ(dev.Buffered(), 0u);
    dev.Feed(HexBytes("0B 0C 0D"));
    ASSERT_TRUE(WaitFor([&] { return dev.Buffered() == 3; }));
    dev.ClearReadBuffer();
    EXPECT_EQ(dev.Buffered(), 0u);
    dev.Feed(HexBytes("0E"));
    ASSERT_EQ(dev.ReadBuffered(buf, 1, 3000), 1);
    EXPECT_EQ(buf[0], 0x0E);
    dev.Close();
}

TEST(RunDetached, RunsTheFunctionOnAnotherThread)
{
    struct Call {
        std::atomic<bool> ran{false};
        std::thread::id thread;
        int value = 0;
    } call;
    call.value = 41;
    // ran is set last, so once WaitFor sees it, value and thread have already been written.
    ASSERT_TRUE(RunDetached(
        [](void* p) {
            auto* c = static_cast<Call*>(p);
            c->value += 1;
            c->thread = std::this_thread::get_id();
            c->ran = true;
        },
        &call));
    ASSERT_TRUE(WaitFor([&] { return call.ran.load(); }));
    EXPECT_EQ(call.value, 42);
    EXPECT_NE(call.thread, std::this_thread::get_id());
    EXPECT_FALSE(RunDetached(nullptr, nullptr));
    // Declared here so the refusing gate covers only the last call.
    GateGuard refuse(0);
    EXPECT_FALSE(RunDetached([](void*) {}, nullptr));
}

} // namespace
