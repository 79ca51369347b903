// The receive path of a handle: status packets, protocol packages, plain data and
// the events, whatever the chunking of the stream.
#include "fakeclock.h"
#include "handleregistry.h"
#include "hexbytes.h"
#include "packetbytes.h"
#include "porthandle.h"
#include "protopackage.h"
#include "quillomat.h"
#include "receivedispatcher.h"
#include "statuspacket.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace {

// A registered handle, released (and so destroyed) at the end. Time stands still
// unless the test moves it.
struct LiveHandle {
    FakeClock clock;
    PortHandle* h = new PortHandle;
    // The value the receive path and the exports take.
    void* const handle = HandleRegistry::Instance().Register(h);
    LiveHandle() { EXPECT_NE(handle, nullptr); }
    ~LiveHandle() { HandleRegistry::Instance().Release(handle); }
    Bytes Ring()
    {
        Bytes out;
        unsigned char c;
        while (h->dataRing.Pop(&c))
            out.push_back(c);
        return out;
    }
};

// Everything the events reported, in order, as text.
struct EventLog {
    std::mutex m;
    std::string text;
    Bytes received;
    int receivedCalls = 0;
    void Add(const std::string& s)
    {
        std::lock_guard<std::mutex> lock(m);
        text += s + " ";
    }
};
EventLog* g_log = nullptr;

void OnReceived(void*, const unsigned char* data, int length, void*)
{
    std::lock_guard<std::mutex> lock(g_log->m);
    g_log->received.insert(g_log->received.end(), data, data + length);
    ++g_log->receivedCalls;
}
void OnWritten(void*, const unsigned char*, int length, void*) { g_log->Add("written:" + std::to_string(length)); }
void OnPrinted(void*, uint32_t n, void*) { g_log->Add("printed:" + std::to_string(n)); }
void OnCounted(void*, uint32_t n, void*) { g_log->Add("received:" + std::to_string(n)); }
void OnStatus(void*, uint64_t e, uint64_t i, void*)
{
    g_log->Add("status:" + std::to_string(e) + "/" + std::to_string(i));
}

struct Listening {
    EventLog log;
    Listening()
    {
        g_log = &log;
        ZK_Port_AddOnPortReceivedEvent(&OnReceived, nullptr);
        ZK_Port_AddOnPortWrittenEvent(&OnWritten, nullptr);
        ZK_Printer_AddOnPrinterPrintedEvent(&OnPrinted, nullptr);
        ZK_Printer_AddOnPrinterReceivedEvent(&OnCounted, nullptr);
        ZK_Printer_AddOnPrinterStatusEvent(&OnStatus, nullptr);
    }
    ~Listening()
    {
        ZK_Port_RemoveOnPortReceivedEvent(&OnReceived);
        ZK_Port_RemoveOnPortWrittenEvent(&OnWritten);
        ZK_Printer_RemoveOnPrinterPrintedEvent(&OnPrinted);
        ZK_Printer_RemoveOnPrinterReceivedEvent(&OnCounted);
        ZK_Printer_RemoveOnPrinterStatusEvent(&OnStatus);
        g_log = nullptr;
    }
};

struct Outcome {
    std::string ring, events, packages, deviceInfo;
    std::string received;
    uint64_t errorBits, infoBits;
    uint16_t statusValue;
    uint32_t printed, counted;
};

Outcome Feed(const Bytes& stream, size_t piece)
{
    Listening listening;
    LiveHandle live;
    size_t step = piece ? piece : stream.size();
    int chunks = 0;
    for (size_t at = 0; at < stream.size(); at += step, ++chunks)
        OnPortReceived(stream.data() + at, int(std::min(step, stream.size() - at)), live.handle);
    Outcome o;
    o.ring = ToHex(live.Ring());
    o.events = listening.log.text;
    o.received = ToHex(listening.log.received);
    EXPECT_EQ(listening.log.receivedCalls, chunks);
    ReceivedPackage p;
    while (live.h->receivedPackages.Count()) {
        // Take whatever is oldest: look it up by its own key.
        bool found = false;
        for (uint16_t sub : {32, 44, 46})
            for (uint32_t param : {0u, 1u, 256u})
                if (!found && live.h->receivedPackages.Take(sub, param, &p)) {
                    o.packages += std::to_string(sub) + "/" + std::to_string(param) + ":" + ToHex(p.data) + " ";
                    found = true;
                }
        if (!found) {
            o.packages += "unlisted:" + std::to_string(live.h->receivedPackages.Count()) + " ";
            break;
        }
    }
    o.deviceInfo = reinterpret_cast<const char*>(live.h->deviceInfo);
    o.errorBits = live.h->status.errorBits;
    o.infoBits = live.h->status.infoBits;
    o.statusValue = live.h->status.statusValue;
    o.printed = live.h->status.printedCount;
    o.counted = live.h->status.receivedCount;
    return o;
}

struct Row {
    const char* name;
    Bytes stream;
    std::string ring;
    const char* events;
    std::string packages;
};

TEST(ReceiveDispatcher, SameOutcomeWholeAndByteByByte)
{
    const Bytes type0 = StatusBytes("53 01 02 03 04 05 00");
    const Bytes info = ProtoBytes(0xFE, 32, 0, TextBytes("V1.23"));
    const Bytes inner = ProtoBytes(0xFE, 46, 256, StatusBytes("53 00 00 00 00 00 05"));
    // Long data with an 'S' in the middle and one whose eight bytes end with the
    // package, then text.
    Bytes flash(300);
    for (size_t i = 0; i < flash.size(); ++i)
        flash[i] = uint8_t(i * 7 + 1);
    flash[150] = 0x53;
    flash[292] = 0x53;
    const Bytes flashReply = ProtoBytes(0xFE, 44, 256, flash);
    // An 'S' among a package's last seven bytes: the status parser still holds it and
    // what follows when the package completes.
    Bytes lateS(300);
    for (size_t i = 0; i < lateS.size(); ++i)
        lateS[i] = uint8_t(i * 7 + 1);
    lateS[297] = 0x53;
    const Bytes lateSReply = ProtoBytes(0xFE, 44, 256, lateS);
    // Eight bytes that check as a status packet, the first three of them the package's.
    const Bytes across = StatusBytes("53 " + ToHex(Bytes(lateS.end() - 2, lateS.end())) + " 5A 31 34 00");
    const Bytes afterLateS(across.begin() + 3, across.end());
    // Two 'S' there: the status parser lets the package's bytes go in two releases.
    Bytes twoLateS = lateS;
    twoLateS[299] = 0x53;
    const Bytes twoLateSReply = ProtoBytes(0xFE, 44, 256, twoLateS);
    // A package whose last bytes 53 80 02 and the first five of the next package
    // check as a status packet.
    Bytes tailS(20, 0x41);
    tailS[17] = 0x53;
    tailS[18] = 0x80;
    tailS[19] = 0x02;
    const Bytes tailSReply = ProtoBytes(0xFE, 44, 256, tailS);
    const Bytes next = ProtoBytes(0xFE, 44, 0, TextBytes("abc"));
    ASSERT_EQ(ToHex(Cat({Bytes(tailSReply.end() - 3, tailSReply.end()), Bytes(next.begin(), next.begin() + 5)})),
              ToHex(StatusBytes("53 80 02 03 FE 2C 00")));
    // A status packet in a package's data that changes the status block.
    const Bytes innerType0 = ProtoBytes(0xFE, 46, 256, StatusBytes("53 00 11 22 00 02 00"));
    // Plain data with a 03 seven bytes before a status packet: the 03 and the next
    // eleven bytes check as a package header of length 0, so a "package" completes
    // while the status parser holds five bytes of the packet.
    const Bytes before03 = HexBytes("03 41 42 43 44 45 46 53 00 00 57 00 02 00 06 5A 5A");
    // The same with a package's command byte: the bytes before the 'S' are that
    // package's and stay out of the ring.
    const Bytes before03FE = Cat({HexBytes("03 FE 41 42 43 44 45"), StatusBytes("53 00 00 EF 00 02 00"),
                                  TextBytes("ZZ")});
    ASSERT_EQ(ProtoHeaderCheck(before03FE.data()), before03FE[10]);
    // A short package whose data check is an 'S': the held bytes begin in the header.
    const Bytes checkS = ProtoBytes(0xFE, 46, 0, HexBytes("53 00"));
    ASSERT_EQ(ToHex(Bytes(checkS.end() - 3, checkS.end())), "53 53 00");
    Bytes badData = ProtoBytes(0xFE, 46, 0, TextBytes("firmware"));
    badData.back() ^= 0x01;
    const Bytes otherCommand = ProtoBytes(0x01, 46, 0, TextBytes("abc"));
    const Bytes otherThenText = HexBytes("41 42 03 10 2C 00 00 01 00 00 05 00 3B 62 68 65 6C 6C 6F 43 44");
    ASSERT_EQ(ToHex(otherThenText), ToHex(Cat({TextBytes("AB"), ProtoBytes(0x10, 44, 256, TextBytes("hello")),
                                               TextBytes("CD")})));
    const Bytes otherSThenText = Cat({ProtoBytes(0x10, 44, 256, TextBytes("hellS")), TextBytes("CD12345")});
    Bytes big(DataRing::kMaxHeld + 100);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t('a' + i % 26);
    // Looked at byte by byte, past the hold.
    big[DataRing::kMaxHeld + 50] = 0x53;
    const Bytes bigReply = ProtoBytes(0xFE, 46, 256, big);
    Bytes badHeader = ProtoBytes(0xFE, 46, 0);
    badHeader[10] ^= 0x01;
    // A status packet's bytes XOR to 0, so from a 03 in its second byte on, it and the
    // first five bytes of a healthy status packet check as a package header of length 0.
    const Bytes healthy = StatusBytes("53 00 00 00 00 02 00");
    const Row rows[] = {
        {"status then AB", Cat({type0, TextBytes("AB")}), "41 42", "status:3/2 ", ""},
        {"plain text", TextBytes("XYZ"), "58 59 5A", "", ""},
        {"type 10 goes to the ring", StatusBytes("53 01 02 03 04 05 0A"), ToHex(StatusBytes("53 01 02 03 04 05 0A")),
         "", ""},
        {"counts", Cat({StatusBytes("53 10 27 00 00 00 02"), StatusBytes("53 00 00 27 10 00 03")}), "",
         "printed:10000 received:10000 ", ""},
        {"type 6 error bits", StatusBytes("53 01 02 00 00 00 06"), "", "status:66048/0 ", ""},
        // A package goes to the list only, never to the ring.
        {"package in list only", info, "", "", "32/0:56 31 2E 32 33 "},
        // The status parser takes a packet out of a package's data; the package keeps it.
        {"status inside package data", inner, "", "", "46/256:53 00 00 00 00 00 05 56 "},
        {"long package data, then text", Cat({flashReply, TextBytes("Z1234567")}), ToHex(TextBytes("Z1234567")), "",
         "44/256:" + ToHex(flash) + " "},
        {"'S' in a package's last bytes, then text", Cat({lateSReply, TextBytes("Z1234567")}),
         ToHex(TextBytes("Z1234567")), "", "44/256:" + ToHex(lateS) + " "},
        {"'S' in a package's last bytes, then a status packet", Cat({lateSReply, type0, TextBytes("AB")}), "41 42",
         "status:3/2 ", "44/256:" + ToHex(lateS) + " "},
        {"'S' in a short package's header, then text", Cat({checkS, TextBytes("Z1234567")}),
         ToHex(TextBytes("Z1234567")), "", "46/0:53 00 "},
        {"two 'S' in a package's last bytes, then text", Cat({twoLateSReply, TextBytes("Z1234567")}),
         ToHex(TextBytes("Z1234567")), "", "44/256:" + ToHex(twoLateS) + " "},
        // The two parsers see the same bytes: a status packet that checks counts,
        // wherever a package begins or ends.
        {"'S' in a package's last bytes, then the rest of a packet", Cat({lateSReply, afterLateS}), "",
         "status:90/46 ", "44/256:" + ToHex(lateS) + " "},
        // That packet began among a package's bytes: the header in it is the next package's.
        {"status packet across two packages", Cat({tailSReply, next}), "", "status:3/2 ",
         "44/0:61 62 63 44/256:" + ToHex(tailS) + " "},
        {"status packet in package data changes the block", innerType0, "", "status:34/17 ",
         "46/256:" + ToHex(StatusBytes("53 00 11 22 00 02 00")) + " "},
        {"03 seven bytes before a status packet", before03, "03 41 42 43 44 45 46 5A 5A", "status:87/0 ",
         "unlisted:1 "},
        {"03 FE seven bytes before a status packet", before03FE, "5A 5A", "status:239/0 ", "unlisted:1 "},
        // Not a package after all: every byte goes to the ring.
        {"package whose data check fails", badData, ToHex(badData), "", ""},
        {"header that fails its check, then a package", Cat({badHeader, info}), ToHex(badHeader), "",
         "32/0:56 31 2E 32 33 "},
        {"header that fails its check, a package beginning inside it", Cat({HexBytes("03 FE 41"), info}), "03 FE 41",
         "", "32/0:56 31 2E 32 33 "},
        // Bytes of a status packet start no package: the packet after it still counts.
        {"handshake answer 03xx, then a status packet",
         Cat({StatusBytes("53 03 21 08 CB 00 01"), healthy, TextBytes("AB")}), "41 42", "status:0/0 ", ""},
        {"printed count 3, then a status packet", Cat({StatusBytes("53 03 00 00 00 00 02"), healthy}), "",
         "printed:3 status:0/0 ", ""},
        {"03 FE inside a status packet, then a status packet",
         Cat({StatusBytes("53 03 FE 08 CB 00 01"), healthy, TextBytes("AB")}), "41 42", "status:0/0 ", ""},
        // A command byte that no package of ours has: the frame is listed, and its
        // bytes reach the ring as they come, the last one and an 'S' tail included.
        {"package of another command", otherCommand, ToHex(otherCommand), "", "46/0:61 62 63 "},
        {"package of another command, then text", otherThenText, ToHex(otherThenText), "", "44/256:68 65 6C 6C 6F "},
        {"package of another command ending in 'S', then text", otherSThenText, ToHex(otherSThenText), "",
         "44/256:68 65 6C 6C 53 "},
        // More than the hold takes: the package's bytes go to the ring as they come,
        // and the package still counts.
        {"package larger than the hold, then text", Cat({bigReply, TextBytes("XYZ")}),
         ToHex(Cat({bigReply, TextBytes("XYZ")})), "", "46/256:" + ToHex(big) + " "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Outcome whole = Feed(row.stream, 0);
        EXPECT_EQ(whole.ring, row.ring);
        EXPECT_EQ(whole.events, row.events);
        EXPECT_EQ(whole.packages, row.packages);
        EXPECT_EQ(whole.received, ToHex(row.stream));
        for (size_t piece : {size_t(1), size_t(5)}) {
            SCOPED_TRACE(piece);
            Outcome split = Feed(row.stream, piece);
            EXPECT_EQ(split.ring, whole.ring);
            EXPECT_EQ(split.events, whole.events);
            EXPECT_EQ(split.packages, whole.packages);
            EXPECT_EQ(split.received, whole.received);
            EXPECT_EQ(split.errorBits, whole.errorBits);
            EXPECT_EQ(split.infoBits, whole.infoBits);
            EXPECT_EQ(split.statusValue, whole.statusValue);
            EXPECT_EQ(split.printed, whole.printed);
            EXPECT_EQ(split.counted, whole.counted);
        }
    }
}

TEST(ReceiveDispatcher, TrailingSHeldUntilEightBytes)
{
    LiveHandle live;
    const Bytes a = TextBytes("ABS12");
    OnPortReceived(a.data(), int(a.size()), live.handle);
    EXPECT_EQ(ToHex(live.Ring()), "41 42");
    const Bytes b = TextBytes("3456");
    OnPortReceived(b.data(), int(b.size()), live.handle);
    EXPECT_EQ(ToHex(live.Ring()), "");
    const Bytes c = TextBytes("7");
    OnPortReceived(c.data(), int(c.size()), live.handle);
    EXPECT_EQ(ToHex(live.Ring()), ToHex(TextBytes("S1234567")));
}

// Bytes held because they could begin a package reach the ring once the package gap
// passed, though nothing else comes; what comes after the gap starts afresh.
TEST(ReceiveDispatcher, HeldBytesSettleAfterTheGapAlone)
{
    const Bytes header = HexBytes("03 FE 2C 00 00 01 00 00 04 00 D4 00");
    ASSERT_EQ(ProtoHeaderCheck(header.data()), header[10]);
    const struct {
        const char* name;
        Bytes stream;
        const char* atOnce;
        std::string afterGap;
    } rows[] = {
        {"a reply ending in 03", HexBytes("41 42 43 03"), "41 42 43", "03"},
        {"a header and part of its data", Cat({TextBytes("A"), header, TextBytes("xy")}), "41",
         ToHex(Cat({header, TextBytes("xy")}))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LiveHandle live;
        OnPortReceived(row.stream.data(), int(row.stream.size()), live.handle);
        EXPECT_EQ(ToHex(live.Ring()), row.atOnce);
        FakeClock::AdvanceMs(DataRing::kPackageGapMs - 1);
        EXPECT_EQ(live.h->dataRing.Count(), 0u);
        FakeClock::AdvanceMs(1);
        EXPECT_EQ(ToHex(live.Ring()), row.afterGap);
        // Its first two bytes would complete the package of the second row.
        const Bytes next = HexBytes("12 13 12 12");
        OnPortReceived(next.data(), int(next.size()), live.handle);
        EXPECT_EQ(ToHex(live.Ring()), "12 13 12 12");
        EXPECT_EQ(live.h->receivedPackages.Count(), 0u);
    }
}

// Emptying the ring drops every byte that came before, held ones and those the status
// parser still keeps; a real package being read is still listed.
TEST(ReceiveDispatcher, SkipDropsEveryByteThatCameBefore)
{
    const Bytes info = ProtoBytes(0xFE, 32, 0, TextBytes("V1.23"));
    Bytes badData = ProtoBytes(0xFE, 46, 0, TextBytes("firmware"));
    badData.back() ^= 0x01;
    // Ten bytes of data to come.
    const Bytes longHeader = HexBytes("03 FE 2C 00 00 01 00 00 0A 00 DA 00");
    ASSERT_EQ(ProtoHeaderCheck(longHeader.data()), longHeader[10]);
    const struct {
        const char* name;
        Bytes before, after;
        std::string ring;
        size_t packages;
    } rows[] = {
        {"a held 03", HexBytes("41 42 43 03"), HexBytes("12 12 12 12"), "12 12 12 12", 0},
        {"an 'S' the status parser keeps", HexBytes("41 53 31"), TextBytes("234567"), ToHex(TextBytes("234567")), 0},
        {"a real package half read", Bytes(info.begin(), info.begin() + 14), Bytes(info.begin() + 14, info.end()), "",
         1},
        {"an 'S' kept in a held package's data", Cat({longHeader, TextBytes("S1")}), TextBytes("xyzzzz"), "78 79 7A 7A 7A 7A",
         0},
        {"a package that fails its data check", Bytes(badData.begin(), badData.begin() + 15),
         Bytes(badData.begin() + 15, badData.end()), ToHex(Bytes(badData.begin() + 15, badData.end())), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LiveHandle live;
        OnPortReceived(row.before.data(), int(row.before.size()), live.handle);
        ASSERT_EQ(ZK_Port_SkipAvailable(live.handle), 1);
        OnPortReceived(row.after.data(), int(row.after.size()), live.handle);
        FakeClock::AdvanceMs(DataRing::kPackageGapMs);
        EXPECT_EQ(ToHex(live.Ring()), row.ring);
        EXPECT_EQ(live.h->receivedPackages.Count(), row.packages);
    }
}

// Plain data after a false package header: a header that checks, with the longest
// data length. A reader that keeps up gets every byte, in order.
TEST(ReceiveDispatcher, FalseHeaderThenLongTextReadAsItFills)
{
    LiveHandle live;
    Bytes stream = HexBytes("41 42 03 FE 2C 00 00 01 00 00 FF FF D0 00");
    ASSERT_EQ(ProtoHeaderCheck(stream.data() + 2), stream[12]);
    for (size_t i = 0; i < 70000; ++i)
        stream.push_back(uint8_t('a' + i % 26));
    Bytes read;
    for (size_t at = 0; at < stream.size(); at += 1000) {
        OnPortReceived(stream.data() + at, int(std::min<size_t>(1000, stream.size() - at)), live.handle);
        const Bytes got = live.Ring();
        read.insert(read.end(), got.begin(), got.end());
    }
    FakeClock::AdvanceMs(DataRing::kPackageGapMs);
    const Bytes got = live.Ring();
    read.insert(read.end(), got.begin(), got.end());
    ASSERT_EQ(read.size(), stream.size());
    EXPECT_TRUE(read == stream);
}

// The time the receive thread's callbacks run is no silence on the line: a package
// whose second piece comes after a callback that took longer than the gap is listed,
// and none of its bytes reach the ring.
void SlowReceived(void*, const unsigned char*, int, void*) { FakeClock::AdvanceMs(DataRing::kPackageGapMs + 50); }
void SlowStatus(void*, uint64_t, uint64_t, void*) { FakeClock::AdvanceMs(DataRing::kPackageGapMs + 50); }

TEST(ReceiveDispatcher, CallbackTimeIsNoGap)
{
    const Bytes package = ProtoBytes(0xFE, 44, 256, TextBytes("abcdefghijklmnop"));
    const Bytes status = StatusBytes("53 00 00 00 00 00 00");
    const struct {
        const char* name;
        Bytes first;
        bool statusCallback;
    } rows[] = {
        {"port-received callback", Bytes(package.begin(), package.begin() + 14), false},
        {"status callback", Cat({status, Bytes(package.begin(), package.begin() + 14)}), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LiveHandle live;
        if (row.statusCallback)
            ZK_Printer_AddOnPrinterStatusEvent(&SlowStatus, nullptr);
        else
            ZK_Port_AddOnPortReceivedEvent(&SlowReceived, nullptr);
        const Bytes rest(package.begin() + 14, package.end());
        OnPortReceived(row.first.data(), int(row.first.size()), live.handle);
        OnPortReceived(rest.data(), int(rest.size()), live.handle);
        ZK_Printer_RemoveOnPrinterStatusEvent(&SlowStatus);
        ZK_Port_RemoveOnPortReceivedEvent(&SlowReceived);
        ReceivedPackage p;
        ASSERT_TRUE(live.h->receivedPackages.Take(44, 256, &p));
        EXPECT_EQ(ToHex(p.data), ToHex(TextBytes("abcdefghijklmnop")));
        FakeClock::AdvanceMs(DataRing::kPackageGapMs);
        EXPECT_EQ(ToHex(live.Ring()), "");
    }
}

TEST(ReceiveDispatcher, DeviceInformationClearedBeforeEachCopy)
{
    LiveHandle live;
    Bytes longText(300, 'L');
    Bytes first = ProtoBytes(0xFE, 32, 0, longText);
    OnPortReceived(first.data(), int(first.size()), live.handle);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(live.h->deviceInfo)), std::string(255, 'L'));
    EXPECT_NE(live.h->deviceInfoTimeMs, 0u);
    Bytes second = ProtoBytes(0xFE, 32, 0, TextBytes("V1.23"));
    OnPortReceived(second.data(), int(second.size()), live.handle);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(live.h->deviceInfo)), "V1.23");
    EXPECT_EQ(live.h->deviceInfo[255], 0);
}

TEST(ReceiveDispatcher, ChallengeAnswerStoredAndCompared)
{
    LiveHandle live;
    EXPECT_EQ(ZK_TripleDES_GetEncryptionResult(live.handle), 0);
    Bytes wrong = ProtoBytes(0xFE, 32, 1, Bytes(8, 0));
    OnPortReceived(wrong.data(), int(wrong.size()), live.handle);
    EXPECT_EQ(ZK_TripleDES_GetEncryptionResult(live.handle), 0);
    Bytes right =
        ProtoBytes(0xFE, 32, 1, Bytes(live.h->challenge.challengeExpected, live.h->challenge.challengeExpected + 8));
    OnPortReceived(right.data(), int(right.size()), live.handle);
    EXPECT_EQ(ZK_TripleDES_GetEncryptionResult(live.handle), 1);
}

TEST(ReceiveDispatcher, FullRingDropsUntilRead)
{
    LiveHandle live;
    Bytes fill(ByteRing::kSize + 100, 'x');
    OnPortReceived(fill.data(), int(fill.size()), live.handle);
    EXPECT_EQ(live.h->dataRing.Count(), ByteRing::kSize - 1);
    unsigned char c;
    live.h->dataRing.Pop(&c);
    Bytes more = TextBytes("yz");
    OnPortReceived(more.data(), int(more.size()), live.handle);
    Bytes ring = live.Ring();
    ASSERT_EQ(ring.size(), ByteRing::kSize - 1);
    EXPECT_EQ(ring.back(), 'y');
}

TEST(ReceiveDispatcher, WrittenEventAndStaleHandles)
{
    Listening listening;
    LiveHandle live;
    const Bytes b = TextBytes("abc");
    OnPortWritten(b.data(), 3, live.handle);
    int unknown = 0;
    OnPortWritten(b.data(), 3, &unknown);
    OnPortReceived(b.data(), 3, &unknown);
    EXPECT_EQ(listening.log.text, "written:3 ");
    EXPECT_EQ(listening.log.receivedCalls, 0);
}

TEST(PrinterStatusExports, GettersReadTheBlock)
{
    LiveHandle live;
    const Bytes s = Cat({StatusBytes("53 00 11 22 00 02 00"), StatusBytes("53 AA BB 00 00 00 06"),
                         StatusBytes("53 12 34 08 CB 01 01"), StatusBytes("53 10 27 00 00 00 02"),
                         StatusBytes("53 00 00 00 07 00 03")});
    OnPortReceived(s.data(), int(s.size()), live.handle);
    uint64_t e = 0, i = 0, t = 0;
    ASSERT_EQ(ZK_Printer_GetPrinterStatusInfo(live.handle, &e, &i, &t), 1);
    EXPECT_EQ(e, 0xAABB22u);
    EXPECT_EQ(i, 0x11u);
    EXPECT_NE(t, 0u);
    uint32_t printed = 0, counted = 0;
    ASSERT_EQ(ZK_Printer_GetPrinterPrintedInfo(live.handle, &printed, nullptr), 1);
    ASSERT_EQ(ZK_Printer_GetPrinterReceivedInfo(live.handle, &counted, &t), 1);
    EXPECT_EQ(printed, 10000u);
    EXPECT_EQ(counted, 7u);
    int r1 = 0, r2 = 0, dots = 0;
    ASSERT_EQ(ZK_Printer_GetPrinterResolutionInfo(live.handle, &r1, &r2, &dots), 1);
    EXPECT_EQ(r1, 0xCB);
    EXPECT_EQ(r2, 1);
    EXPECT_EQ(dots, 8);
    EXPECT_EQ(ZK_Printer_GetPrinterResolutionInfo(live.handle, nullptr, nullptr, nullptr), 1);
    int unknown = 0;
    EXPECT_EQ(ZK_Printer_GetPrinterStatusInfo(&unknown, &e, &i, &t), 0);
    EXPECT_EQ(ZK_Printer_GetPrinterPrintedInfo(nullptr, &printed, &t), 0);
    EXPECT_EQ(ZK_Printer_GetPrinterReceivedInfo(nullptr, &counted, &t), 0);
    EXPECT_EQ(ZK_Printer_GetPrinterResolutionInfo(nullptr, &r1, &r2, &dots), 0);
}

} // namespace
