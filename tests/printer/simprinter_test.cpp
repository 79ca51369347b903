// The simulated printer itself: what it makes of the bytes it receives and how it
// answers, over TCP, a pty and UDP.
#include "handshake.h"
#include "hexbytes.h"
#include "packetbytes.h"
#include "protopackage.h"
#include "simprinter.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// A blocking loopback client with bounded reads.
class Peer {
public:
    // Takes the descriptor over and closes it on destruction; a negative value, as from a failed
    // connect, is left alone.
    explicit Peer(int fd) : fd(fd) {}
    ~Peer()
    {
        if (fd >= 0)
            close(fd);
    }
    // Returns -1 after closing the socket when the connect fails.
    static int Tcp(uint16_t port)
    {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
    // Connecting a datagram socket sets the printer as default destination, so write and read work
    // without addresses and only its datagrams are received.
    static int Udp(uint16_t port)
    {
        int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }
    // Raw mode stops the line discipline from buffering lines or rewriting bytes, so the printer
    // sees exactly what is sent; O_NOCTTY keeps the pty from becoming a controlling terminal.
    static int Tty(const std::string& path)
    {
        int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
        return fd;
    }
    // With piece 0 the whole buffer goes in one write; otherwise it is cut up, e.g. 10 bytes with
    // piece 7 become writes of 7 and 3, with a 200 µs pause after each so they tend to arrive as
    // separate reads.
    void Send(const Bytes& b, size_t piece = 0)
    {
        size_t step = piece ? piece : b.size();
        for (size_t at = 0; at < b.size(); at += step) {
            size_t n = std::min(step, b.size() - at);
            ASSERT_EQ(write(fd, b.data() + at, n), ssize_t(n));
            if (piece)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Reads until `count` bytes came or timeoutMs passed.
    Bytes Read(size_t count, int timeoutMs = 2000)
    {
        Bytes got;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < count) {
            int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, left) <= 0)
                break;
            unsigned char buf[4096];
            ssize_t n = read(fd, buf, std::min(sizeof buf, count - got.size()));
            if (n <= 0)
                break;
            got.insert(got.end(), buf, buf + n);
        }
        return got;
    }
    int fd;
};

// Each name is followed by a space, which is why expected kind strings end with one.
std::string Kinds(const std::vector<SimFrame>& frames)
{
    std::string s;
    for (const SimFrame& f : frames)
        s += std::string(SimFrameKindName(f.kind)) + " ";
    return s;
}

// The token sent in every handshake; expected answers are derived from it with HandshakeAnswer.
const unsigned char kToken[4] = {0x11, 0x22, 0x33, 0x44};

Bytes Handshake(unsigned char interfaceCode)
{
    Bytes b(kHandshakeCommandSize);
    BuildHandshakeCommand(kToken, interfaceCode, b.data());
    return b;
}

// The same stream is sent whole, one byte at a time and in 7-byte pieces, and must yield the same
// frames each time.
TEST(SimPrinterFrames, WholeAndByteByByteGiveTheSameFrames)
{
    const Bytes stream =
        Cat({HexBytes("10 05 FF 01 02 10 05 FF 01 02"), ProtoBytes(0xFF, 32, 1, TextBytes("ABCDEFGH")),
             ProtoBytes(0xFF, 32, 0, TextBytes("DEVICE??")), Handshake(2), HexBytes("00 00 00"),
             HexBytes("1F 28 70 00 00"), TextBytes("He\x03llo\n"), HexBytes("00 1B 40"), HexBytes("10 04 01 10 04 02"),
             HexBytes("1D 28 48 06 00 30 30 07 00 00 00"), HexBytes("1F 28 10 08 03 00 01 41 42"),
             HexBytes("1F 28 0F 04 00 1F 4B 01 55"), HexBytes("10 05 01"), Bytes(61, 0), HexBytes("03 FF 02")});
    // Fourteen complete frames; the trailing 03 FF 02 yields none.
    const std::string kinds = "ClearBuffer ClearBuffer Proto Proto Handshake Padding ParameterRequest Data "
                              "RealTimeStatus RealTimeStatus PrintResultRequest Vendor Vendor ClearError ";
    std::vector<std::vector<SimFrame>> results;
    for (size_t piece : {size_t(0), size_t(1), size_t(7)}) {
        SCOPED_TRACE(piece);
        SimPrinter printer;
        printer.SetSilent(true);
        ASSERT_TRUE(printer.StartTcp());
        Peer peer(Peer::Tcp(printer.TcpPort()));
        peer.Send(stream, piece);
        // ClearError is the last complete frame, so once it appears everything before it has been
        // parsed.
        ASSERT_TRUE(printer.WaitForFrames(SimFrameKind::ClearError, 1, 3000));
        // The last three bytes start a package whose header is not complete yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(Kinds(printer.Frames()), kinds);
        // Every received byte is recorded, including the incomplete tail that formed no frame.
        EXPECT_EQ(printer.Received(), stream);
        results.push_back(printer.Frames());
    }
    // Each later run is compared frame by frame against the whole-stream run.
    for (size_t r = 1; r < results.size(); ++r) {
        ASSERT_EQ(results[r].size(), results[0].size());
        for (size_t i = 0; i < results[0].size(); ++i)
            EXPECT_EQ(ToHex(results[r][i].bytes), ToHex(results[0][i].bytes)) << "frame " << i;
    }
    const std::vector<SimFrame>& f = results[0];
    // Frame 4 is the handshake; it carries the token and the interface code passed to
    // Handshake(2).
    EXPECT_EQ(ToHex(f[4].token, 4), "11 22 33 44");
    EXPECT_EQ(f[4].interfaceCode, 2);
    // A zero inside data stays data, and so does a 0x03 that cannot start a package.
    EXPECT_EQ(ToHex(f[7].bytes), "48 65 03 6C 6C 6F 0A 00 1B 40");
    // Frame 9 is the second real-time status request, whose last byte is 02.
    EXPECT_EQ(f[9].statusRequest, 2);
    EXPECT_EQ(f[10].printResultId, 7u);
    // Frame 3 is the second proto package, with subcommand 32 and the text as its data.
    EXPECT_EQ(f[3].subCommand, 32);
    EXPECT_EQ(ToHex(f[3].data), ToHex(TextBytes("DEVICE??")));
}

TEST(SimPrinterAnswers, OpenConversationOverTcp)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartTcp());
    // The answerer adds 1 to every byte, so the challenge "ABCDEFGH" must come back as "BCDEFGHI".
    printer.SetChallengeAnswerer([](const Bytes& c) {
        Bytes a = c;
        for (unsigned char& b : a)
            b = uint8_t(b + 1);
        return a;
    });
    Peer peer(Peer::Tcp(printer.TcpPort()));
    peer.Send(Cat({HexBytes("10 05 FF 01 02"), ProtoBytes(0xFF, 32, 1, TextBytes("ABCDEFGH")),
                   ProtoBytes(0xFF, 32, 0, TextBytes("DEVICE??")), Handshake(2)}));
    // Replies use command 0xFE in place of the request's 0xFF and keep its subcommand and
    // parameter.
    const Bytes challengeReply = ProtoBytes(0xFE, 32, 1, TextBytes("BCDEFGHI"));
    const Bytes infoReply = ProtoBytes(0xFE, 32, 0, TextBytes("SIM-80 V1.00 Para_Readable"));
    // The type 1 status packet carries the handshake answer high byte first, then low byte.
    uint16_t answer = HandshakeAnswer(kToken);
    const Bytes type1 = SimPrinter::StatusPacketBytes(1, uint8_t(answer >> 8), uint8_t(answer), 8, 203, 0);
    const Bytes type0 = SimPrinter::StatusPacketBytes(0, 0, 0, 0, 0, 2);
    // The replies arrive in the order of the requests: challenge, device info, then the two status
    // packets for the handshake.
    const Bytes expect = Cat({challengeReply, infoReply, type1, type0});
    EXPECT_EQ(ToHex(peer.Read(expect.size())), ToHex(expect));

    peer.Send(HexBytes("1F 28 70 00 00"));
    // The parameter request is answered with the parameter text and a terminating zero byte.
    const Bytes params = Cat({TextBytes("Model:SIM-80\nSpeedLimit:150\n"), HexBytes("00")});
    EXPECT_EQ(ToHex(peer.Read(params.size())), ToHex(params));
}

TEST(SimPrinterAnswers, KnobsChangeTheAnswers)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartTcp());
    Peer peer(Peer::Tcp(printer.TcpPort()));
    // All knobs are set before anything is sent, so every reply below reflects them.
    printer.SetHandshake(SimPrinter::Answer::Wrong);
    printer.SetStatusValue(1);
    printer.SetOffline(true);
    printer.SetPrintResult(SimPrinter::PrintResult::WrongId);
    // Two identical packets with subcommand 46 and parameter 256 are sent, yet only one reply is
    // expected.
    printer.SetNoAck(46, 256, 1);
    peer.Send(Cat({Handshake(3), HexBytes("10 04 01 1D 28 48 06 00 30 30 03 00 00 00"),
                   ProtoBytes(0xFF, 46, 256, TextBytes("x")), ProtoBytes(0xFF, 46, 256, TextBytes("x"))}));
    // A wrong handshake answer is the right one XORed with 0xA5A5.
    uint16_t wrong = HandshakeAnswer(kToken) ^ 0xA5A5;
    const Bytes expect = Cat({SimPrinter::StatusPacketBytes(1, uint8_t(wrong >> 8), uint8_t(wrong), 8, 203, 0),
                              SimPrinter::StatusPacketBytes(0, 0, 0, 0, 0, 1), HexBytes("1A"),
                              HexBytes("37 22 04 00 00 00 00"), ProtoBytes(0xFE, 46, 256)});
    EXPECT_EQ(ToHex(peer.Read(expect.size())), ToHex(expect));
    EXPECT_EQ(printer.FirmwareImage().size(), 257u);
}

// The parameter text ends in "OS", so the reply ends in 'S' followed by its zero byte.
TEST(SimPrinterAnswers, PlainReplyEndingNearAnSIsFollowedByANeutralPacket)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartTcp());
    printer.SetParameterText("SpeedLimit:150 OS");
    Peer peer(Peer::Tcp(printer.TcpPort()));
    peer.Send(HexBytes("1F 28 70 00 00"));
    // 17 text bytes and the zero make 18; 8 more are read for the status packet that follows.
    Bytes got = peer.Read(18 + 8);
    ASSERT_EQ(got.size(), 26u);
    EXPECT_EQ(ToHex(Bytes(got.begin(), got.begin() + 18)),
              ToHex(Cat({TextBytes("SpeedLimit:150 OS"), HexBytes("00")})));
    EXPECT_EQ(got[18], 0x53);
    // The packet starts at 18, so its type byte, at offset 6, is at 24; type 5 is the type the
    // apply table shows leaving the block unchanged.
    EXPECT_EQ(got[24], 0x05); // type 5 changes nothing
}

TEST(SimPrinterAnswers, FlashBatterySerialAndBootCatchOverAPty)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartPty());
    Bytes flash(300);
    for (size_t i = 0; i < flash.size(); ++i)
        flash[i] = uint8_t(i);
    // 300 flash bytes, each equal to its index, at 0x1000, answered in reads of 16 bytes.
    printer.SetFlash(0x1000, flash, 16);
    // The three 'a' bytes sent below are recorded as three BootCatch frames and draw a single 'a'
    // in reply.
    printer.SetBootCatchAfter(3);
    Peer peer(Peer::Tty(printer.PtyPath()));
    ASSERT_GE(peer.fd, 0);
    peer.Send(Cat(
        {ProtoBytes(0xFF, 44, 0x1000 + 290), ProtoBytes(0xFF, 63, 'V'), ProtoBytes(0xFF, 63, 'N'), TextBytes("aaa")}));
    // Reading at 0x1000 + 290 leaves only 10 bytes of flash, so the 16-byte answer is filled with
    // six 0xFF.
    Bytes flashBytes = Cat({Bytes(flash.begin() + 290, flash.end()), Bytes(6, 0xFF)});
    const Bytes expect =
        Cat({ProtoBytes(0xFE, 44, 0x1000 + 290, flashBytes), ProtoBytes(0xFE, 63, 'V', TextBytes("85")),
             ProtoBytes(0xFE, 63, 'N', TextBytes("SN20240719001")), TextBytes("a")});
    EXPECT_EQ(ToHex(peer.Read(expect.size())), ToHex(expect));
    EXPECT_EQ(printer.Frames(SimFrameKind::BootCatch).size(), 3u);
}

TEST(SimPrinterAnswers, UdpRepliesToTheSender)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartUdp());
    // Corrupted checks must change only bytes 10 and 11 of the reply, the two check bytes; the
    // rest stays identical.
    printer.SetCorruptChecks(true);
    Peer peer(Peer::Udp(printer.UdpPort()));
    peer.Send(ProtoBytes(0xFF, 32, 0, TextBytes("DEVICE??")));
    // A 12-byte header plus the 26-byte device text.
    Bytes reply = peer.Read(12 + 26);
    Bytes good = ProtoBytes(0xFE, 32, 0, TextBytes("SIM-80 V1.00 Para_Readable"));
    ASSERT_EQ(reply.size(), good.size());
    EXPECT_NE(reply[10], good[10]);
    EXPECT_NE(reply[11], good[11]);
    reply[10] = good[10];
    reply[11] = good[11];
    EXPECT_EQ(ToHex(reply), ToHex(good));
}

TEST(SimPrinterAnswers, PeriodicStatusAndHangUp)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartTcp());
    Peer peer(Peer::Tcp(printer.TcpPort()));
    // Waits for the printer to see the connection so the periodic status has a client to go to.
    ASSERT_TRUE(WaitUntil([&] { return printer.Connections() == 1; }));
    printer.SetStatusBytes(0x04, 0x08);
    printer.SetPeriodicStatus(20);
    const Bytes status = SimPrinter::StatusPacketBytes(0, 0, 0x04, 0x08, 0, 2);
    // 24 bytes are three 8-byte status packets sent at the 20 ms period.
    EXPECT_EQ(ToHex(peer.Read(24)), ToHex(Cat({status, status, status})));
    printer.SetPeriodicStatus(0);
    printer.HangUp();
    // The huge count makes Read stop only at end of stream or timeout; whatever was still queued
    // must be whole 8-byte packets.
    Bytes rest = peer.Read(1 << 20, 2000); // drains what was still queued, then sees the end
    EXPECT_EQ(rest.size() % 8, 0u);
    EXPECT_EQ(printer.Connections(), 0);
}

} // namespace
