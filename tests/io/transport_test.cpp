// The transport interface: guarded write with filter, close, the blocking reads.
#include "fakeclock.h"
#include "hexbytes.h"
#include "scriptedio.h"
#include "vqfilter.h"
#include "vqioholder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Record of what OnWritten saw: how many times it ran, the length it was last given, and a copy of
// those bytes.
struct WriteLog {
    int calls = 0;
    int lastLength = 0;
    Bytes lastData;
};

// Written-callback in the shape the transport expects; user must point to a WriteLog. The bytes
// are copied so that later checks compare against what the callback was handed, not against a
// buffer the caller may reuse.
void OnWritten(const unsigned char* data, int length, void* user)
{
    auto* log = static_cast<WriteLog*>(user);
    ++log->calls;
    log->lastLength = length;
    log->lastData.assign(data, data + length);
}

// A transport that was never opened refuses the write with -1, and the written callback does not
// run.
TEST(TransportWrite, NeverOpenedFailsWithoutCallback)
{
    ScriptedIO io;
    WriteLog log;
    io.SetOnWritten(&OnWritten, &log);
    unsigned char b = 1;
    EXPECT_EQ(io.Write(&b, 1, 100), -1);
    EXPECT_EQ(log.calls, 0);
}

// On an open transport, a negative length or a null buffer gives -1 for both Write and
// ReadAndNotify, and no byte reaches the device.
TEST(TransportWrite, BadArgumentsFail)
{
    ScriptedIO io;
    ASSERT_TRUE(io.Open("x"));
    unsigned char b = 1;
    EXPECT_EQ(io.Write(&b, -1, 100), -1);
    EXPECT_EQ(io.Write(nullptr, 5, 100), -1);
    EXPECT_EQ(io.ReadAndNotify(nullptr, 5, 100), -1);
    EXPECT_EQ(io.ReadAndNotify(&b, -3, 100), -1);
    EXPECT_TRUE(io.Written().empty());
}

// One case of the alignment table. sent counts padding, while result and callbacks count only the
// caller's bytes.
struct PadRow {
    int length;      // bytes the caller writes
    int accept;      // bytes the device takes (-1 = all)
    int sent;        // bytes that reach the device
    int result;      // what Write reports
    int callbacks;   // written callbacks
};

// With 64-byte alignment and pad 0x00, row 2 writes 65 bytes: the device gets 128 (65 data plus 63
// pad), but Write reports 65. Row 4 has the device take 10 of the 64 padded bytes; that covers the
// caller's 1 byte, so the result is 1. Row 6 has it take 50 of 100, so the result drops to 50.
// Taking 0 bytes (row 5), or writing 0 bytes (row 3), gives 0 and no callback.
TEST(TransportWrite, ByteAlignmentTable)
{
    const PadRow rows[] = {
        /*0*/ {1, -1, 64, 1, 1},
        /*1*/ {64, -1, 64, 64, 1},
        /*2*/ {65, -1, 128, 65, 1},
        /*3*/ {0, -1, 0, 0, 0},
        /*4*/ {1, 10, 10, 1, 1},
        /*5*/ {1, 0, 0, 0, 0},
        /*6*/ {100, 50, 50, 50, 1},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const PadRow& r = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        ScriptedIO io;
        VQFilter_ByteAlignment pad(64, 0x00);
        io.SetFilter(&pad);
        WriteLog log;
        io.SetOnWritten(&OnWritten, &log);
        ASSERT_TRUE(io.Open("x"));
        // -1 lets the device take the whole write.
        io.LimitWrites(r.accept);
        Bytes data(size_t(r.length), 0xAB);
        EXPECT_EQ(io.Write(data.data(), r.length, 1000), r.result);
        Bytes sent = io.Written();
        EXPECT_EQ(int(sent.size()), r.sent);
        // Every byte past the caller's length must be the pad byte.
        for (size_t k = 0; k < sent.size(); ++k)
            ASSERT_EQ(sent[k], k < size_t(r.length) ? 0xAB : 0x00) << "byte " << k;
        EXPECT_EQ(log.calls, r.callbacks);
        // The callback sees exactly the reported count: a prefix of the caller's data, never the
        // padding.
        if (r.callbacks) {
            EXPECT_EQ(log.lastLength, r.result);
            EXPECT_EQ(log.lastData, Bytes(data.begin(), data.begin() + r.result));
        }
    }
}

// Alignments above 65536 are refused and the old value is kept. A constructor given 1<<30 falls
// back to an alignment of 1.
TEST(TransportWrite, AlignmentAboveLimitRefused)
{
    VQFilter_ByteAlignment pad(64, 0);
    EXPECT_FALSE(pad.SetAlignment(65537));
    EXPECT_EQ(pad.GetAlignment(), 64u);
    EXPECT_TRUE(pad.SetAlignment(65536));
    VQFilter_ByteAlignment big(1u << 30, 0);
    EXPECT_EQ(big.GetAlignment(), 1u);
}

// Counts closed-callback runs across tests, so each test resets it before opening.
int g_closedCalls = 0;
void CountClosed(void*) { ++g_closedCalls; }

// A second Close on an already closed transport runs neither BaseClose nor the closed callback
// again.
TEST(TransportClose, TwiceRunsOnce)
{
    ScriptedIO io;
    g_closedCalls = 0;
    io.SetOnClosed(&CountClosed, nullptr);
    ASSERT_TRUE(io.Open("x"));
    io.Close();
    io.Close();
    EXPECT_EQ(io.BaseCloseCount(), 1);
    EXPECT_EQ(g_closedCalls, 1);
    EXPECT_FALSE(io.IsOpened());
}

// Opening while already open first closes the current connection: one BaseClose, and the transport
// stays open on the new name.
TEST(TransportClose, ReopenClosesFirst)
{
    ScriptedIO io;
    g_closedCalls = 0;
    io.SetOnClosed(&CountClosed, nullptr);
    ASSERT_TRUE(io.Open("x"));
    ASSERT_TRUE(io.Open("y"));
    EXPECT_EQ(io.BaseCloseCount(), 1);
    EXPECT_TRUE(io.IsOpened());
}

// Each of the three failing opens must still close the connection that was open before it. The
// open then ends closed, with exactly one BaseClose and one closed callback.
TEST(TransportClose, FailedOpenStillClosesTheOpenConnection)
{
    struct Row {
        const char* what;
        bool (*open)(ScriptedIO&);
    };
    const Row rows[] = {
        {"null name", [](ScriptedIO& io) { return io.Open(nullptr); }},
        {"null wide name", [](ScriptedIO& io) { return io.OpenW(nullptr); }},
        {"wide name that cannot be converted", [](ScriptedIO& io) {
             static const WChar bad[] = {0xDC00, 0};
             return io.OpenW(bad);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ScriptedIO io;
        g_closedCalls = 0;
        io.SetOnClosed(&CountClosed, nullptr);
        ASSERT_TRUE(io.Open("x"));
        EXPECT_FALSE(r.open(io));
        EXPECT_FALSE(io.IsOpened());
        EXPECT_EQ(io.BaseCloseCount(), 1);
        EXPECT_EQ(g_closedCalls, 1);
    }
}

// BaseClose that takes a while, to catch a second closer returning early.
class SlowCloseIO : public ScriptedIO {
public:
    // True only while BaseClose runs, so the test can start the second Close while the first is
    // inside it.
    std::atomic<bool> inBaseClose{false};
    std::atomic<int> closes{0};
    void BaseClose() override
    {
        inBaseClose = true;
        // The sleep widens the window in which a second closer could return before the first
        // finishes.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ++closes;
        inBaseClose = false;
    }
};

// A Close from a second thread must block until the first thread's BaseClose is done. BaseClose
// and the closed callback must each run once.
TEST(TransportClose, SecondThreadWaitsForFirst)
{
    SlowCloseIO io;
    std::atomic<int> closedCalls{0};
    io.SetOnClosed([](void* u) { ++*static_cast<std::atomic<int>*>(u); }, &closedCalls);
    ASSERT_TRUE(io.Open("x"));
    std::thread first([&] { io.Close(); });
    // Spin until the first thread is inside BaseClose, so that the two closes really overlap.
    while (!io.inBaseClose)
        std::this_thread::yield();
    io.Close();
    // The second Close returned: the first must have finished its BaseClose.
    EXPECT_FALSE(io.inBaseClose);
    EXPECT_EQ(io.closes, 1);
    // Join before counting callbacks, because the closed callback runs on the first thread.
    first.join();
    EXPECT_EQ(closedCalls, 1);
}

// A Close called from inside the closed callback returns at once. It runs neither BaseClose nor
// the callback a second time.
TEST(TransportClose, CloseFromClosedCallbackReturns)
{
    ScriptedIO io;
    struct Ctx {
        ScriptedIO* io;
        int calls;
    } ctx{&io, 0};
    io.SetOnClosed(
        [](void* u) {
            auto* c = static_cast<Ctx*>(u);
            ++c->calls;
            c->io->Close();
        },
        &ctx);
    ASSERT_TRUE(io.Open("x"));
    io.Close();
    EXPECT_EQ(ctx.calls, 1);
    EXPECT_EQ(io.BaseCloseCount(), 1);
}

// The terminator counts in the result (3 for 41 42 00). The bytes after it stay buffered for the
// next read.
TEST(TransportRead, UntilByteZero)
{
    FakeClock clock;
    ScriptedIO io;
    ASSERT_TRUE(io.Open("x"));
    io.Feed(HexBytes("41 42 00 43 44"));
    unsigned char buf[16] = {};
    EXPECT_EQ(io.ReadUntilByte(buf, 16, 1000, 0x00), 3);
    EXPECT_EQ(ToHex(buf, 3), "41 42 00");
    unsigned char rest[2];
    EXPECT_EQ(io.ReadFully(rest, 2, 1000), 2);
    EXPECT_EQ(ToHex(rest, 2), "43 44");
}

// Row 2 overlaps: in 61 61 61 62 the match of 61 61 62 starts at the second byte. Row 3 stops
// after 5 bytes, where the pattern ends, leaving 63 unread. Row 4 runs dry and returns the 3 bytes
// it read, with found false.
TEST(TransportRead, UntilPattern)
{
    struct Row {
        const char* input;
        const char* pattern;
        bool found;
        int count;
    };
    const Row rows[] = {
        {"78 4F 4F 4B", "4F 4B", true, 4},
        {"61 61 61 62", "61 61 62", true, 4},
        {"61 62 61 61 62 63", "61 61 62", true, 5},
        {"61 61 61", "61 61 62", false, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.input);
        FakeClock clock;
        ScriptedIO io;
        ASSERT_TRUE(io.Open("x"));
        io.Feed(HexBytes(r.input));
        Bytes pattern = HexBytes(r.pattern);
        unsigned char buf[32];
        // found starts at the opposite of the expected value, so the check proves that the call
        // wrote it.
        bool found = !r.found;
        EXPECT_EQ(io.ReadUntilPattern(buf, 32, 2000, pattern.data(), int(pattern.size()), &found), r.count);
        EXPECT_EQ(found, r.found);
    }
}

// Unopened: the counting reads and WriteFully give 0 and clear found, while WriteThenReadByte,
// WriteThenRead and Read give -1.
TEST(TransportRead, ClosedResults)
{
    ScriptedIO io;
    unsigned char buf[4];
    bool found = true;
    EXPECT_EQ(io.ReadUntilByte(buf, 4, 100, 0), 0);
    EXPECT_EQ(io.ReadFully(buf, 4, 100), 0);
    EXPECT_EQ(io.WriteFully(buf, 4, 100), 0);
    EXPECT_EQ(io.ReadUntilPattern(buf, 4, 100, buf, 1, &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(io.WriteThenReadByte(buf, 1, 100), -1);
    EXPECT_EQ(io.WriteThenRead(buf, 1, buf, 1, 100), -1);
    EXPECT_EQ(io.Read(buf, 4, 100), -1);
}

// WriteFully splits into pieces of at most 65536 bytes: 200000 = 3 × 65536 + 3392.
TEST(TransportWrite, WriteFullyPieces)
{
    FakeClock clock;
    ScriptedIO io;
    ASSERT_TRUE(io.Open("x"));
    Bytes data(200000, 7);
    EXPECT_EQ(io.WriteFully(data.data(), int(data.size()), 10000), 200000);
    EXPECT_EQ(io.WriteSizes(), (std::vector<int>{65536, 65536, 65536, 3392}));
}

// What WriteFully returns for what the pieces took: a piece that takes part goes on
// with the rest; pieces that take nothing go on to the deadline and the bytes taken
// before it count; a failing piece gives -1 even after earlier pieces went out.
TEST(TransportWrite, WriteFullyResults)
{
    struct Row {
        std::vector<int> taken;
        int result;
        std::vector<int> pieces;
    };
    // Row 1 trace: 131072 bytes; the first piece of 65536 takes 30000, the next piece of 65536
    // takes 40000, and the remaining 61072 go in one piece, for 131072 in total. In row 3, after
    // 1000 bytes every piece takes nothing until the 1000 ms deadline, so the result is 1000.
    const Row rows[] = {
        /*0*/ {{30000, 40000, -1}, -1, {65536, 65536}},
        /*1*/ {{30000, 40000, 61072}, 131072, {65536, 65536, 61072}},
        /*2*/ {{65536, 0, 65536}, 131072, {65536, 65536, 65536}},
        /*3*/ {{1000, 0, 0, 0, 0}, 1000, {65536, 65536, 65536}},
        /*4*/ {{-1}, -1, {}},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        FakeClock clock;
        ScriptedIO io;
        ASSERT_TRUE(io.Open("x"));
        io.ScriptWrites(rows[i].taken);
        Bytes data(131072, 7);
        EXPECT_EQ(io.WriteFully(data.data(), int(data.size()), 1000), rows[i].result);
        EXPECT_EQ(io.WriteSizes(), rows[i].pieces);
        // Close inside the loop so that each row ends with its transport closed.
        io.Close();
    }
}

// A reply byte of 0xFF comes back as 255, so it cannot be mistaken for the -1 failure result.
TEST(TransportRead, WriteThenReadByteReturns255)
{
    FakeClock clock;
    ScriptedIO io;
    ASSERT_TRUE(io.Open("x"));
    io.ReplyToEachWrite({0xFF});
    unsigned char cmd[] = {0x10, 0x04, 0x01};
    EXPECT_EQ(io.WriteThenReadByte(cmd, 3, 3000), 255);
}

TEST(TransportRead, WriteThenReadByteRetriesUntilDeadline)
{
    FakeClock clock;
    ScriptedIO io;
    ASSERT_TRUE(io.Open("x"));
    unsigned char cmd[] = {0x10, 0x04, 0x01};
    // No reply is scripted, so every pass times out and the call gives -1.
    EXPECT_EQ(io.WriteThenReadByte(cmd, 3, 2000), -1);
    // Each pass waits one second for the reply; N = 2 ends after the third.
    EXPECT_EQ(io.WriteSizes().size(), 3u);
}

// No FakeClock here, so the deadline runs on the steady clock. The bounds allow from just under
// one second up to 2.2 seconds.
TEST(TransportDeadline, WholeSecondWindowOnRealClock)
{
    // A transport that never answers: a 1000 ms read must give up after more
    // than one and at most two seconds.
    ScriptedIO io;
    ASSERT_TRUE(io.Open("x"));
    unsigned char buf[4];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(io.ReadFully(buf, 4, 1000), 0);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(s, 0.99);
    EXPECT_LT(s, 2.2);
}

// A holder with no transport gives -1 or false from every call, reports IsReadEnd as true, and
// lets Close, Flush and ClearReadBuffer return without effect.
TEST(TransportHolder, WithoutTransport)
{
    VQIOHolder h;
    unsigned char buf[4];
    bool found = false;
    EXPECT_EQ(h.GetIO(), nullptr);
    EXPECT_FALSE(h.Open("x"));
    EXPECT_FALSE(h.IsOpened());
    EXPECT_TRUE(h.IsReadEnd());
    EXPECT_EQ(h.Write(buf, 1, 1), -1);
    EXPECT_EQ(h.Read(buf, 1, 1), -1);
    EXPECT_EQ(h.BaseWrite(buf, 1, 1), -1);
    EXPECT_EQ(h.ReadBuffered(buf, 1, 1), -1);
    EXPECT_EQ(h.ReadUntilByte(buf, 4, 1, 0), -1);
    EXPECT_EQ(h.ReadUntilPattern(buf, 4, 1, buf, 1, &found), -1);
    EXPECT_EQ(h.ReadFully(buf, 4, 1), -1);
    EXPECT_EQ(h.WriteFully(buf, 4, 1), -1);
    EXPECT_EQ(h.WriteThenReadByte(buf, 4, 1), -1);
    EXPECT_EQ(h.WriteThenRead(buf, 4, buf, 4, 1), -1);
    h.Close();
    h.Flush();
    h.ClearReadBuffer();
}

// Open, Write and Close on the holder reach the wrapped ScriptedIO: the bytes land on it and
// closing the holder closes it.
TEST(TransportHolder, Forwards)
{
    ScriptedIO io;
    VQIOHolder h(&io);
    ASSERT_TRUE(h.Open("x"));
    unsigned char cmd[] = {0x1B, 0x40};
    EXPECT_EQ(h.Write(cmd, 2, 100), 2);
    EXPECT_EQ(io.Written(), HexBytes("1B 40"));
    h.Close();
    EXPECT_FALSE(io.IsOpened());
}

} // namespace
