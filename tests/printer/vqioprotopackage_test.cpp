// The tool's own protocol receiver over a transport it reads itself.
#include "debugoutput.h"
#include "fakeclock.h"
#include "hexbytes.h"
#include "packetbytes.h"
#include "protopackage.h"
#include "scriptedio.h"
#include "vqioprotopackage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ok, sub, param and length are the expected result and out-values of one receive.
struct RecvRow {
    const char* name;
    Bytes stream;
    bool headerCheck;
    int capacity;
    bool ok;
    uint16_t sub;
    uint32_t param;
    size_t length;
};

TEST(VQIOProtoPackageRecv, Table)
{
    const Bytes info = ProtoBytes(0xFE, 32, 0, Bytes(300, 0x41));
    Bytes badHeader = ProtoBytes(0xFE, 32, 0, HexBytes("31 32"));
    // Byte 10 is the header check and byte 11 the data check; each has one bit flipped.
    badHeader[10] ^= 0x10;
    Bytes badData = ProtoBytes(0xFE, 32, 0, HexBytes("31 32"));
    badData[11] ^= 0x10;
    // A 301-byte payload in a 300-byte buffer fails yet still reports length 301; packets with
    // another command and leading noise are skipped.
    const RecvRow rows[] = {
        {"fits exactly", info, false, 300, true, 32, 0, 300},
        {"one byte too long", ProtoBytes(0xFE, 32, 0, Bytes(301, 0x41)), false, 300, false, 32, 0, 301},
        {"wrong command skipped", Cat({ProtoBytes(0xFF, 1, 2, {}), ProtoBytes(0xFE, 5, 6, {})}), false, 10, true, 5, 6,
         0},
        {"noise first", Cat({HexBytes("00 03 03 FD"), ProtoBytes(0xFE, 5, 6, HexBytes("01"))}), false, 10, true, 5, 6,
         1},
        {"header check off takes a bad header", badHeader, false, 10, true, 32, 0, 2},
        {"header check on skips it", Cat({badHeader, ProtoBytes(0xFE, 7, 8, {})}), true, 10, true, 7, 8, 0},
        {"data check never made", badData, true, 10, true, 32, 0, 2},
        {"nothing", {}, false, 10, false, 0, 0, 0},
    };
    for (const RecvRow& row : rows) {
        SCOPED_TRACE(row.name);
        FakeClock clock;
        ScriptedIO io;
        io.Open("pty");
        io.Feed(row.stream);
        VQIOProtoPackage package(&io);
        package.SetHeaderCheck(row.headerCheck);
        // Out-values start at 99 so the test sees them overwritten or zeroed.
        uint16_t sub = 99, length = 0;
        uint32_t param = 99;
        Bytes buffer(400);
        EXPECT_EQ(package.RecvPackage(0xFE, &sub, &param, &length, buffer.data(), row.capacity, 2000), row.ok);
        // Out-values are checked whenever the receive succeeded or a length is expected; otherwise
        // sub and param must have been reset to 0.
        if (row.ok || row.length) {
            EXPECT_EQ(sub, row.sub);
            EXPECT_EQ(param, row.param);
            EXPECT_EQ(length, row.length);
        } else {
            EXPECT_EQ(sub, 0);
            EXPECT_EQ(param, 0u);
        }
    }
}

// A transport never opened fails at once with sub and param zeroed; null buffers are passed
// because nothing is read.
TEST(VQIOProtoPackageRecv, ClosedTransportFailsAtOnce)
{
    ScriptedIO io;
    VQIOProtoPackage package(&io);
    uint16_t sub = 5;
    uint32_t param = 5;
    EXPECT_FALSE(package.RecvPackage(0xFE, &sub, &param, nullptr, nullptr, 0, 1000));
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(param, 0u);
}

// A read that fails is reported on the debug output, never on the caller's stdout.
TEST(VQIOProtoPackageRecv, ReadFailureGoesToTheDebugOutput)
{
    struct FailingIO : ScriptedIO {
        int BaseRead(unsigned char*, int, unsigned) override { return -1; }
    } io;
    ASSERT_TRUE(io.Open("x"));
    // Static so the capture-less lambda below can reach it.
    static std::string debug;
    debug.clear();
    SetDebugOutputSinkForTest([](const char* text) { debug += text; });
    VQIOProtoPackage package(&io);
    uint16_t sub;
    uint32_t param;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(package.RecvPackage(0xFE, &sub, &param, nullptr, nullptr, 0, 1000));
    std::string out = testing::internal::GetCapturedStdout();
    // The sink is reset before the checks so a failing assertion cannot leave it installed for
    // other tests.
    SetDebugOutputSinkForTest(nullptr);
    EXPECT_EQ(out, "");
    EXPECT_EQ(debug, "Read Failed\n");
}

TEST(VQIOProtoPackageRecv, ResyncHeaderNeedsTheExpectedCommand)
{
    VQIOProtoPackage package;
    Bytes h = HexBytes("03 FF 03 FE 03");
    // The 03 at index 0 is not tried again; 03 FE at index 2 matches the expected command, so its
    // 3 bytes are moved to the front.
    EXPECT_EQ(package.ResyncHeader(0xFE, h.data(), int(h.size())), 3);
    EXPECT_EQ(ToHex(Bytes(h.begin(), h.begin() + 3)), "03 FE 03");
    Bytes none = HexBytes("03 FF 03 FF");
    EXPECT_EQ(package.ResyncHeader(0xFE, none.data(), 4), 0);
    Bytes last = HexBytes("41 03");
    // A trailing 03 cannot be judged yet and is kept as one byte.
    EXPECT_EQ(package.ResyncHeader(0xFE, last.data(), 2), 1);
}

TEST(VQIOProtoPackageExchange, DeviceQueryWithRetry)
{
    FakeClock clock;
    ScriptedIO io;
    io.Open("pty");
    // The first answer carries the wrong parameter, so a second try is made.
    io.Feed(ProtoBytes(0xFE, 32, 1, HexBytes("58")));
    VQIOProtoPackage package(&io);
    const Bytes text = HexBytes("44 45 56 49 43 45 3F 3F");
    uint16_t length = 0;
    Bytes buffer(300);
    // With a single try, the reply's parameter 1 differs from the requested 0, so the exchange
    // fails.
    EXPECT_FALSE(package.SendPackageAndRecvResponseWithRetry(0xFF, 32, 0, 8, text.data(), 0xFE, &length, buffer.data(),
                                                             300, 2000, 1));
    io.ReplyToEachWrite(ProtoBytes(0xFE, 32, 0, HexBytes("50 61 72 61")));
    EXPECT_TRUE(package.SendPackageAndRecvResponseWithRetry(0xFF, 32, 0, 8, text.data(), 0xFE, &length, buffer.data(),
                                                            300, 2000, 3));
    EXPECT_EQ(length, 4);
    EXPECT_EQ(ToHex(buffer.data(), 4), "50 61 72 61");
    // The read buffer is cleared once per write, and each call wrote one request, so the second
    // call succeeded on its first try.
    EXPECT_EQ(io.ClearReadBufferCount(), 2);
    // A 12-byte header and the 8 text bytes; one copy per call.
    const std::string request = "03 FF 20 00 00 00 00 00 08 00 D4 18 44 45 56 49 43 45 3F 3F";
    EXPECT_EQ(ToHex(io.Written()), request + " " + request);
}

} // namespace
