// Protocol exchanges with the simulated printer over real transports (a serial
// port on a pty, loopback TCP and UDP): the handle's receive path and the tool's
// own receiver.
#include "handleregistry.h"
#include "hexbytes.h"
#include "packetbytes.h"
#include "porthandle.h"
#include "protohandle.h"
#include "quillomat.h"
#include "receivedispatcher.h"
#include "simprinter.h"
#include "vqcomio_linux.h"
#include "vqioprotopackage.h"
#include "vqtcpclientio_linux.h"
#include "vqudpclientio_linux.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The three transports the round-trip tests run over; Name labels each pass in SCOPED_TRACE.
enum class Road { Pty, Tcp, Udp };
const Road kRoads[] = {Road::Pty, Road::Tcp, Road::Udp};

const char* Name(Road r) { return r == Road::Pty ? "pty" : r == Road::Tcp ? "tcp" : "udp"; }

// The simulated printer on one road and our transport opened to it.
struct Line {
    SimPrinter printer;
    std::unique_ptr<VQIO> io;

    // Starts the simulated printer on the chosen road and opens our side to it; if either step
    // fails, io stays null, which the tests check through io or Rig::ready.
    explicit Line(Road road)
    {
        switch (road) {
        case Road::Pty: {
            auto com = std::make_unique<VQComIO_linux>();
            // 115200 baud and 8 data bits on the printer's pty.
            if (printer.StartPty() && com->Open(printer.PtyPath().c_str(), 115200, 8, 0, 0, 0))
                io = std::move(com);
            break;
        }
        case Road::Tcp: {
            auto tcp = std::make_unique<VQTcpClientIO_linux>();
            if (printer.StartTcp() && tcp->Open(nullptr, "127.0.0.1", printer.TcpPort(), 3000))
                io = std::move(tcp);
            break;
        }
        case Road::Udp: {
            auto udp = std::make_unique<VQUdpClientIO_linux>();
            if (printer.StartUdp() && udp->Open("127.0.0.1", 0, "127.0.0.1", printer.UdpPort()))
                io = std::move(udp);
            break;
        }
        }
    }
    ~Line()
    {
        if (io)
            io->Close();
    }
};

// A handle whose transport is the line's, wired to the receive path.
struct Rig : Line {
    // Belongs to the test until Register succeeds; after that, Release in ~Rig destroys it,
    // otherwise ~Rig deletes it directly.
    PortHandle* h = new PortHandle;
    // The value the exports and the receive path take.
    void* handle = nullptr;
    bool ready = false;

    // Without a transport it returns early: nothing is registered, ready stays false, and each
    // test's ASSERT on ready stops there.
    explicit Rig(Road road) : Line(road)
    {
        if (!io)
            return;
        handle = HandleRegistry::Instance().Register(h);
        EXPECT_NE(handle, nullptr);
        h->currentIO = io.get();
        // Both callbacks get the registered handle as their user value, the same value the exports
        // take, so the receive path finds this PortHandle through the registry.
        io->SetOnReceived(&OnPortReceived, handle);
        io->SetOnWritten(&OnPortWritten, handle);
        h->protoWorkEnabled = true;
        ready = true;
    }
    ~Rig()
    {
        if (io)
            io->Close();
        if (ready)
            HandleRegistry::Instance().Release(handle);
        else
            delete h;
    }
};

struct Progress {
    std::string texts;
};

// Appends "tag:text " for each progress call, so a whole run compares as one string.
void OnProgress(const char* tag, const char* text, void* user)
{
    static_cast<Progress*>(user)->texts += std::string(tag) + ":" + text + " ";
}

TEST(ProtoRoads, DownloadInAcknowledgedPackages)
{
    for (Road road : kRoads) {
        SCOPED_TRACE(Name(road));
        Rig rig(road);
        ASSERT_TRUE(rig.ready);
        Bytes image(600);
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint8_t(i * 13 + 1);
        // Sub-command 47 with parameter 0 opens the download; with 0xFFFFFFFF (4294967295) below,
        // it ends it, which FirmwareEnded then confirms.
        ASSERT_TRUE(SendPackageWithRetry(rig.handle, 0xFF, 47, 0, 0, nullptr, 1000, 1000, nullptr, 6));
        Progress progress;
        // 600 bytes in 256-byte packages make three frames of 256, 256 and 88 bytes, whose
        // parameters 0, 256 and 512 are their offsets in the image.
        ASSERT_TRUE(WritePackagesWithProgress(rig.handle, 0xFF, 46, 0, 600, image.data(), 256, 1, 1000, 1000, 6, nullptr,
                                              &OnProgress, &progress));
        ASSERT_TRUE(SendPackageWithRetry(rig.handle, 0xFF, 47, 0xFFFFFFFF, 0, nullptr, 1000, 1000, nullptr, 6));
        // 0/600, then 256/600 = 42.67%, 512/600 = 85.33%, and 100% at the end.
        EXPECT_EQ(progress.texts, "WriteData:0.00% WriteData:42.67% WriteData:85.33% WriteData:100.00% ");
        EXPECT_EQ(rig.printer.FirmwareImage(), image);
        EXPECT_TRUE(rig.printer.FirmwareEnded());
        std::string sent;
        for (const SimFrame& f : rig.printer.Frames(SimFrameKind::Proto))
            sent += std::to_string(f.subCommand) + "/" + std::to_string(f.parameter) + "/" +
                    std::to_string(f.data.size()) + " ";
        EXPECT_EQ(sent, "47/0/0 46/0/256 46/256/256 46/512/88 47/4294967295/0 ");
    }
}

TEST(ProtoRoads, PackageNeverAcknowledgedIsRetriedThenFails)
{
    Rig rig(Road::Tcp);
    ASSERT_TRUE(rig.ready);
    // The printer never acknowledges the package at offset 256.
    rig.printer.SetNoAck(46, 256);
    Bytes image(600, 0x42);
    Progress progress;
    EXPECT_FALSE(WritePackagesWithProgress(rig.handle, 0xFF, 46, 0, 600, image.data(), 256, 1, 1000, 200, 3, nullptr,
                                           &OnProgress, &progress));
    EXPECT_EQ(progress.texts, "WriteData:0.00% WriteData:42.67% ");
    std::string params;
    for (const SimFrame& f : rig.printer.Frames(SimFrameKind::Proto))
        params += std::to_string(f.parameter) + " ";
    // The package at 0 goes through; the one at 256 goes out three times, matching the 3 passed
    // above, then the write fails and progress stops at 42.67%.
    EXPECT_EQ(params, "0 256 256 256 ");
}

TEST(ProtoRoads, FlashReadAndStaleReplies)
{
    for (Road road : kRoads) {
        SCOPED_TRACE(Name(road));
        Rig rig(road);
        ASSERT_TRUE(rig.ready);
        Bytes flash(600);
        for (size_t i = 0; i < flash.size(); ++i)
            flash[i] = uint8_t(i ^ 0x5A);
        rig.printer.SetFlash(0x8000, flash);
        Progress progress;
        // Reading 600 bytes from 0x8000 takes three requests, so progress moves as in the
        // download: 0, 256 and 512 of 600, then 100%.
        ReceivedPackage got =
            ReadDataWindows(rig.handle, 0xFF, 44, 0x8000, 600, 1, 1000, 1000, 6, nullptr, &OnProgress, &progress);
        // The printer answers every request with 256 bytes: the last brings more than asked.
        ASSERT_EQ(got.data.size(), 768u);
        EXPECT_EQ(Bytes(got.data.begin(), got.data.begin() + 600), flash);
        EXPECT_EQ(progress.texts, "ReadData:0.00% ReadData:42.67% ReadData:85.33% ReadData:100.00% ");

        // A reply left over from an earlier exchange is dropped before the request goes out.
        rig.printer.SendRaw(ProtoBytes(0xFE, 63, 'V', TextBytes("11")));
        // Waiting until the unrequested reply is listed makes sure it is already held when the
        // request goes out; the answer must then be the printer's "85", not the "11" it carried.
        ASSERT_TRUE(WaitUntil([&] { return rig.h->receivedPackages.Count() == 1; }));
        ReceivedPackage battery;
        ASSERT_TRUE(SendPackageWithRetry(rig.handle, 0xFF, 63, 'V', 0, nullptr, 1000, 1000, &battery, 1));
        EXPECT_EQ(battery.data, TextBytes("85"));
    }
}

TEST(ProtoRoads, StatusReportsReachTheGetters)
{
    for (Road road : kRoads) {
        SCOPED_TRACE(Name(road));
        Rig rig(road);
        ASSERT_TRUE(rig.ready);
        // A UDP printer knows where to report only once it has heard from us.
        ASSERT_TRUE(SendPackageWithRetry(rig.handle, 0xFF, 253, 0, 0, nullptr, 1000, 1000, nullptr, 1));
        // Bytes 0x10 and 0x27 form the printed count little-endian: 0x2710 = 10000.
        rig.printer.SendStatus(2, 0x10, 0x27, 0, 0, 0);
        uint32_t printed = 0;
        uint64_t t = 0;
        EXPECT_TRUE(
            WaitUntil([&] { return ZK_Printer_GetPrinterPrintedInfo(rig.handle, &printed, &t) == 1 && t != 0; }));
        EXPECT_EQ(printed, 10000u);
    }
}

TEST(ProtoRoads, WrongCheckBytesPassOnlyWithTheChecksOff)
{
    Rig rig(Road::Udp);
    ASSERT_TRUE(rig.ready);
    // The printer spoils the check bytes of its replies, so the handle's parser drops them and
    // this request fails.
    rig.printer.SetCorruptChecks(true);
    EXPECT_FALSE(SendPackageWithRetry(rig.handle, 0xFF, 63, 'N', 0, nullptr, 1000, 300, nullptr, 1));
    // Turning both checks off on the handle's own parser lets the same reply through.
    rig.h->packageParser.headerCheck = false;
    rig.h->packageParser.dataCheck = false;
    ReceivedPackage serial;
    ASSERT_TRUE(SendPackageWithRetry(rig.handle, 0xFF, 63, 'N', 0, nullptr, 1000, 1000, &serial, 1));
    EXPECT_EQ(serial.data, TextBytes("SN20240719001"));
}

TEST(ProtoRoads, ToolReceiverAsksForTheDevice)
{
    for (Road road : {Road::Pty, Road::Udp}) {
        SCOPED_TRACE(Name(road));
        Line line(road);
        ASSERT_TRUE(line.io);
        // VQIOProtoPackage sends and parses over the line's transport itself, without a PortHandle
        // or the registry.
        VQIOProtoPackage package(line.io.get());
        const Bytes question = TextBytes("DEVICE??");
        unsigned char answer[300] = {};
        uint16_t length = 0;
        ASSERT_TRUE(package.SendPackageAndRecvResponseWithRetry(0xFF, 32, 0, 8, question.data(), 0xFE, &length,
                                                                answer, 300, 2000, 3));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), length), "SIM-80 V1.00 Para_Readable");
        // The reply-command change is only tried over UDP.
        if (road != Road::Udp)
            continue;
        // A printer that answers with another command byte is not heard.
        line.printer.SetReplyCommand(0xFD);
        EXPECT_FALSE(package.SendPackageAndRecvResponseWithRetry(0xFF, 32, 0, 8, question.data(), 0xFE, &length,
                                                                 answer, 300, 500, 1));
    }
}

TEST(ProtoRoads, HangUpDropsTheLine)
{
    for (Road road : {Road::Pty, Road::Tcp}) {
        SCOPED_TRACE(Name(road));
        Line line(road);
        ASSERT_TRUE(line.io);
        // Over TCP, waits until the printer has our connection, so HangUp has a peer to drop; the
        // pty needs no wait.
        ASSERT_TRUE(WaitUntil([&] { return road == Road::Pty || line.printer.Connections() == 1; }));
        line.printer.HangUp();
        // A serial line that drops closes the port; a TCP peer that closes ends its read side.
        EXPECT_TRUE(WaitUntil([&] { return road == Road::Pty ? !line.io->IsOpened() : line.io->IsReadEnd(); }));
    }
}

} // namespace
