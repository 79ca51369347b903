/*
 * Simulates a printer for tests on a background thread that serves loopback TCP connections, one
 * pseudo-terminal and one UDP socket from a single poll loop. Bytes from each connection collect
 * in a per-channel buffer, where Classify cuts them into recorded frames; Respond then queues
 * replies that carry due times, and FlushDue sends them once they are due. The test thread sets
 * behaviour and reads the record through the same mutex, and WaitFor sleeps on a condition
 * variable that OnBytes signals. A Start call creates the thread, and Wake, an eventfd write,
 * makes the loop rebuild its poll set and timeout. Stop joins the thread and closes every
 * descriptor; after it has run, every Start call returns false.
 */
#include "simprinter.h"

#include "handshake.h"
#include "librarysecrets.h"
#include "protopackage.h"
#include "statuspacket.h"
#include "tripledes.h"
#include "xorcheck.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>

namespace {

// Absolute milliseconds on the monotonic clock, used for reply due times and the periodic
// schedule; for example, 5 s and 250000000 ns gives 5250.
uint64_t NowMonoMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// Adds O_NONBLOCK to the flags already set; failures of either fcntl call are ignored.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Need means the bytes so far may still become a frame, so wait for more; No means the first byte
// is plain data; Yes means a complete frame of `total` bytes.
enum class Match { Need, No, Yes };

// The seven bytes that must lead a print-result request before its four-byte id is read.
const unsigned char kPrintResultPrefix[] = {0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30};

// True when a status parser fed `bytes` from a clean state releases all of
// `plainCount` leading bytes and swallows the rest as one packet.
bool ReleasesWhole(const Bytes& bytes, size_t plainCount)
{
    // A fresh parser on every call, so state from earlier traffic cannot change the verdict.
    StatusPacketParser parser;
    size_t released = 0;
    int packets = 0;
    for (unsigned char c : bytes) {
        StatusPacket p;
        unsigned char out[kStatusPacketSize];
        int n = 0;
        if (ParseStatusPacket(parser, c, &p, out, &n))
            ++packets;
        released += size_t(n);
    }
    // For a 7-byte reply plus an 8-byte trailer, this holds only if exactly 7 bytes came out as
    // plain, one packet was taken and the parser holds nothing half-read.
    return released == plainCount && packets == 1 && parser.count == 0;
}

} // namespace

// One queued reply: `due` is an absolute monotonic time in ms, and the bytes go out once that time
// has passed.
struct SimPrinter::Pending {
    uint64_t due;
    Bytes bytes;
};

// One per accepted TCP connection, the pty master or the UDP socket. The loop erases a channel
// once it is dead and its descriptor is closed. `out` stays in due order because Queue never lets
// a later item fall due earlier; for UDP, `peer` is the sender of the last datagram.
struct SimPrinter::Channel {
    SimRoad road = SimRoad::Tcp;
    int fd = -1;
    bool alive = true;
    Bytes input; // bytes not yet classified
    std::deque<Pending> out;
    sockaddr_in peer{};
    bool hasPeer = false;
    long openFrame = -1; // index of the Data or Padding frame that still grows
};

// Readable names for test messages; "?" covers values outside the enumeration.
const char* SimFrameKindName(SimFrameKind kind)
{
    switch (kind) {
    case SimFrameKind::ClearBuffer: return "ClearBuffer";
    case SimFrameKind::ClearError: return "ClearError";
    case SimFrameKind::RealTimeStatus: return "RealTimeStatus";
    case SimFrameKind::Handshake: return "Handshake";
    case SimFrameKind::ParameterRequest: return "ParameterRequest";
    case SimFrameKind::PrintResultRequest: return "PrintResultRequest";
    case SimFrameKind::Proto: return "Proto";
    case SimFrameKind::Vendor: return "Vendor";
    case SimFrameKind::BootCatch: return "BootCatch";
    case SimFrameKind::Padding: return "Padding";
    case SimFrameKind::Data: return "Data";
    }
    return "?";
}

// Every real-time status entry starts at 0x12, the same value SetOffline(false) writes. If eventfd
// fails, wakeFd stays negative, Wake does nothing and poll ignores that entry.
SimPrinter::SimPrinter()
{
    std::memset(realTime, 0x12, sizeof realTime);
    // What a genuine printer does: encipher the challenge under the shared key.
    challengeAnswerer = [](const Bytes& challenge) {
        unsigned char block[8] = {}, key[kChallengeKeySize], out[8];
        // Takes at most eight challenge bytes; a 5-byte challenge fills block[0..4] and
        // block[5..7] stay zero.
        std::copy(challenge.begin(), challenge.begin() + long(std::min<size_t>(8, challenge.size())), block);
        GetChallengeKey(key);
        TripleDes(key).Encrypt(block, out);
        return Bytes(out, out + 8);
    };
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

// Stop runs first, so the loop thread is gone before the eventfd it polls is closed.
SimPrinter::~SimPrinter()
{
    Stop();
    if (wakeFd >= 0)
        close(wakeFd);
}

// Binding port 0 on loopback lets the kernel choose a port, which getsockname reads back into
// tcpPort. A second listener is refused. The listening socket stays blocking, but accept4 is only
// called after poll reports it readable. One thread serves every road, so only the first Start
// call creates it, and Wake makes a running loop add the new listener.
bool SimPrinter::StartTcp()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (listenFd >= 0 || stopping)
        return false;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        return false;
    }
    listenFd = fd;
    tcpPort = ntohs(a.sin_port);
    if (!running) {
        running = true;
        thread = std::thread([this] { Loop(); });
    }
    Wake();
    return true;
}

// Only one pty at a time, keyed on our slave descriptor; HangUp clears it, after which a new pty
// can be started. The master becomes a channel; the test opens ptyPath as its port.
bool SimPrinter::StartPty()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (ptySlaveFd >= 0 || stopping)
        return false;
    int master = -1, slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return false;
    // Raw at once, so nothing is echoed back or cooked before the port is opened.
    termios t{};
    if (tcgetattr(slave, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    SetNonBlocking(master);
    // Our slave descriptor stays open: without one, reads on the master fail with
    // EIO whenever the port under test is closed.
    ptySlaveFd = slave;
    ptyPath = name;
    auto ch = std::make_unique<Channel>();
    ch->road = SimRoad::Pty;
    ch->fd = master;
    channels.push_back(std::move(ch));
    if (!running) {
        running = true;
        thread = std::thread([this] { Loop(); });
    }
    Wake();
    return true;
}

// Port 0 lets the kernel choose. A nonzero udpPort refuses a second socket. Replies need a peer,
// which the loop learns from the first datagram received.
bool SimPrinter::StartUdp(uint16_t port)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (udpPort || stopping)
        return false;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        return false;
    }
    SetNonBlocking(fd);
    udpPort = ntohs(a.sin_port);
    auto ch = std::make_unique<Channel>();
    ch->road = SimRoad::Udp;
    ch->fd = fd;
    channels.push_back(std::move(ch));
    if (!running) {
        running = true;
        thread = std::thread([this] { Loop(); });
    }
    Wake();
    return true;
}

// Sets the flag and wakes the loop under the lock, then releases the lock before join, since the
// loop must take the mutex to see the flag; joining while holding it would deadlock. Descriptors
// close only after the thread has ended, so none is closed under a running poll.
void SimPrinter::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        Wake();
    }
    if (thread.joinable())
        thread.join();
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& ch : channels)
        if (ch->fd >= 0) {
            if (ch->road == SimRoad::Tcp)
                shutdown(ch->fd, SHUT_RDWR);
            close(ch->fd);
            ch->fd = -1;
        }
    channels.clear();
    if (listenFd >= 0) {
        close(listenFd);
        listenFd = -1;
    }
    if (ptySlaveFd >= 0) {
        close(ptySlaveFd);
        ptySlaveFd = -1;
    }
    running = false;
}

// Adds 1 to the eventfd counter, which makes the loop's poll return; the loop drains the counter
// before the next round.
void SimPrinter::Wake()
{
    uint64_t one = 1;
    if (wakeFd >= 0 && write(wakeFd, &one, sizeof one) < 0) {
        // Already signalled: the loop wakes anyway.
    }
}

// Each round builds the poll set and timeout under the lock, polls without it so test threads can
// set behaviour or read the record meanwhile, then handles input, periodic status and due output
// under the lock again.
void SimPrinter::Loop()
{
    std::vector<unsigned char> buffer(65536);
    for (;;) {
        // Runs parallel to fds: null marks the wake and listening descriptors. The raw pointers
        // stay valid through poll because each Channel lives in its own unique_ptr and only this
        // loop erases channels while it runs.
        std::vector<pollfd> fds;
        std::vector<Channel*> owners;
        int timeout = -1;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
                return;
            fds.push_back({wakeFd, POLLIN, 0});
            owners.push_back(nullptr);
            if (listenFd >= 0) {
                fds.push_back({listenFd, POLLIN, 0});
                owners.push_back(nullptr);
            }
            uint64_t now = NowMonoMs();
            uint64_t next = UINT64_MAX;
            for (auto& ch : channels) {
                if (!ch->alive)
                    continue;
                fds.push_back({ch->fd, POLLIN, 0});
                owners.push_back(ch.get());
                if (!ch->out.empty())
                    next = std::min(next, ch->out.front().due);
            }
            if (periodicMs > 0)
                next = std::min(next, nextPeriodic);
            // The timeout runs to the earliest due reply or periodic tick, capped at one second,
            // or is 0 when overdue; with now 1000, a due time of 1250 gives 250 and one of 5000
            // gives 1000. With nothing due it waits indefinitely for input or Wake.
            if (next != UINT64_MAX)
                timeout = next <= now ? 0 : int(std::min<uint64_t>(next - now, 1000));
        }
        poll(fds.data(), fds.size(), timeout);
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping)
            return;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            Channel* ch = owners[i];
            if (fds[i].fd == wakeFd) {
                uint64_t v;
                // One eventfd read returns the whole counter and resets it to zero; the next
                // non-blocking read then fails and ends the loop.
                while (read(wakeFd, &v, sizeof v) > 0) {
                }
                continue;
            }
            // Accepted sockets are non-blocking and join the poll set on the next round.
            if (!ch) { // the listening socket
                int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd >= 0) {
                    auto c = std::make_unique<Channel>();
                    c->road = SimRoad::Tcp;
                    c->fd = fd;
                    channels.push_back(std::move(c));
                }
                continue;
            }
            // HangUp may have closed this channel while poll ran without the lock.
            if (!ch->alive)
                continue;
            ssize_t n;
            if (ch->road == SimRoad::Udp) {
                sockaddr_in from{};
                socklen_t len = sizeof from;
                n = recvfrom(ch->fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
                // The sender of the latest datagram becomes the address that replies and
                // broadcasts go to.
                if (n > 0) {
                    ch->peer = from;
                    ch->hasPeer = true;
                }
            } else {
                n = read(ch->fd, buffer.data(), buffer.size());
            }
            // End of stream or a hard error ends only a TCP channel; pty and UDP channels stay,
            // whatever the read returned.
            if (n > 0) {
                OnBytes(*ch, buffer.data(), size_t(n));
            } else if (ch->road == SimRoad::Tcp && (n == 0 || (errno != EAGAIN && errno != EINTR))) {
                close(ch->fd);
                ch->fd = -1;
                ch->alive = false;
            }
        }
        uint64_t now = NowMonoMs();
        // The next tick counts from now, not from the missed time, so a late round sends one
        // status, not a burst. A UDP channel gets status only once it has a peer.
        if (periodicMs > 0 && now >= nextPeriodic) {
            nextPeriodic = now + uint64_t(periodicMs);
            for (auto& ch : channels)
                if (ch->alive && (ch->road != SimRoad::Udp || ch->hasPeer))
                    QueueStatus(*ch);
        }
        for (auto& ch : channels)
            if (ch->alive)
                FlushDue(*ch, now);
        // Drops channels that were closed in this round or hung up.
        channels.erase(std::remove_if(channels.begin(), channels.end(), [](const std::unique_ptr<Channel>& c) {
                           return !c->alive && c->fd < 0;
                       }),
                       channels.end());
    }
}

// `received` keeps every byte from every channel in arrival order. The per-channel input lets a
// frame split across reads be joined. Waiters are notified after classifying, so the new frames
// are visible to them.
void SimPrinter::OnBytes(Channel& ch, const unsigned char* data, size_t n)
{
    received.insert(received.end(), data, data + n);
    ch.input.insert(ch.input.end(), data, data + n);
    Classify(ch);
    recorded.notify_all();
}

// Extends the open frame while the kind stays the same, or else starts a new open frame. On a
// fresh channel, 00 00 41 records Padding [00 00] then Data [41].
void SimPrinter::AddDataByte(Channel& ch, SimFrameKind kind, unsigned char c)
{
    if (ch.openFrame >= 0 && size_t(ch.openFrame) < frames.size() && frames[size_t(ch.openFrame)].kind == kind) {
        frames[size_t(ch.openFrame)].bytes.push_back(c);
        return;
    }
    SimFrame f;
    f.kind = kind;
    f.road = ch.road;
    f.bytes.push_back(c);
    frames.push_back(std::move(f));
    ch.openFrame = long(frames.size() - 1);
}

// Closes any open data run, so the next plain byte starts a new frame. Respond receives the stored
// copy.
void SimPrinter::Record(Channel& ch, SimFrame frame)
{
    frame.road = ch.road;
    ch.openFrame = -1;
    frames.push_back(frame);
    Respond(ch, frames.back());
}

// Decides frame by frame at the first byte: Need stops and leaves the tail for the next read, No
// moves one byte into data, and Yes records `total` bytes. The consumed prefix is erased at the
// end.
void SimPrinter::Classify(Channel& ch)
{
    const Bytes& in = ch.input;
    size_t pos = 0;
    while (pos < in.size()) {
        const unsigned char* p = in.data() + pos;
        size_t n = in.size() - pos;
        SimFrame f;
        size_t total = 0;
        Match m = Match::No;
        switch (p[0]) {
        // 10 04 n is a three-byte status request, 10 05 FF 01 02 clears the buffer, and 10 05 01
        // followed by 61 zero bytes (64 in all) clears the error.
        case 0x10:
            if (n < 3) {
                // A lone 10 or 10 04 waits for more; 10 41 is data at once.
                m = (n < 2 || p[1] == 0x04 || p[1] == 0x05) ? Match::Need : Match::No;
                break;
            }
            if (p[1] == 0x04) {
                f.kind = SimFrameKind::RealTimeStatus;
                f.statusRequest = p[2];
                total = 3;
                m = Match::Yes;
            } else if (p[1] == 0x05 && p[2] == 0xFF) {
                // After 10 05 FF, bytes other than 01 02 leave m as No, so 10 goes to data.
                if (n < 5)
                    m = Match::Need;
                else if (p[3] == 0x01 && p[4] == 0x02) {
                    f.kind = SimFrameKind::ClearBuffer;
                    total = 5;
                    m = Match::Yes;
                }
            } else if (p[1] == 0x05 && p[2] == 0x01) {
                m = Match::Yes;
                // Bytes 3 to 63 must all be zero: a nonzero byte rejects the frame, and running
                // out of input waits. The kind is set even on failure but is only used on Yes.
                for (size_t i = 3; i < 64 && m == Match::Yes; ++i) {
                    if (i >= n)
                        m = Match::Need;
                    else if (p[i] != 0)
                        m = Match::No;
                }
                f.kind = SimFrameKind::ClearError;
                total = 64;
            }
            break;
        case 0x1F: {
            if (n < 2) {
                m = Match::Need;
                break;
            }
            if (p[1] != 0x28)
                break;
            // 1F 28 fn pL pH ..., but 1F 28 10 fn nL nH ...
            size_t head = (n >= 3 && p[2] == 0x10) ? 6 : 5;
            if (n < head) {
                m = Match::Need;
                break;
            }
            size_t length = head == 6 ? 6 + size_t(p[4] | p[5] << 8) : 5 + size_t(p[3] | p[4] << 8);
            if (n < length) {
                m = Match::Need;
                break;
            }
            total = length;
            m = Match::Yes;
            f.kind = SimFrameKind::Vendor;
            // A handshake is 1F 28 63 with a 10-byte payload (15 in all); the token is taken from
            // four separate payload positions.
            if (p[2] == 0x63 && length == 15) {
                f.kind = SimFrameKind::Handshake;
                f.token[0] = p[7];
                f.token[1] = p[8];
                f.token[2] = p[11];
                f.token[3] = p[12];
                f.interfaceCode = p[9];
            } else if (p[2] == 0x70 && length == 5) {
                f.kind = SimFrameKind::ParameterRequest;
            }
            break;
        }
        // Compares byte by byte. If every byte received so far matches but the input ends early,
        // it waits; a mismatch makes the byte data. The id is little-endian, so 01 02 00 00 gives
        // 513.
        case 0x1D: {
            size_t k = 0;
            while (k < sizeof kPrintResultPrefix && k < n && p[k] == kPrintResultPrefix[k])
                ++k;
            if (k < sizeof kPrintResultPrefix) {
                m = k == n ? Match::Need : Match::No;
                break;
            }
            if (n < 11) {
                m = Match::Need;
                break;
            }
            f.kind = SimFrameKind::PrintResultRequest;
            f.printResultId = uint32_t(p[7]) | uint32_t(p[8]) << 8 | uint32_t(p[9]) << 16 | uint32_t(p[10]) << 24;
            total = 11;
            m = Match::Yes;
            break;
        }
        case kProtoStart: {
            // Requests carry command 0xFF (0xFE in replies): a 0x03 in raster data with
            // some other byte after it is data, even when eleven bytes happen to check.
            if (n >= 2 && p[1] != kProtoCommandRequest && p[1] != kProtoCommandReply)
                break;
            // Once the header is complete, its XOR over the first ten bytes must equal byte 10, or
            // else the start byte becomes data and scanning resumes on the next byte.
            if (n < size_t(kProtoHeaderSize)) {
                m = Match::Need;
                break;
            }
            if (XorOf(p, 10) != p[10])
                break;
            // The data length is little-endian at bytes 8 and 9. A bad data XOR in byte 11 still
            // records the frame and only clears dataCheckOk, which RespondProto checks.
            size_t length = size_t(p[8] | p[9] << 8);
            if (n < kProtoHeaderSize + length) {
                m = Match::Need;
                break;
            }
            f.kind = SimFrameKind::Proto;
            f.command = p[1];
            f.subCommand = uint16_t(p[2] | p[3] << 8);
            f.parameter = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
            f.data.assign(p + kProtoHeaderSize, p + kProtoHeaderSize + length);
            f.dataCheckOk = XorOf(f.data.data(), length) == p[11];
            total = kProtoHeaderSize + length;
            m = Match::Yes;
            break;
        }
        case 'a':
            // The byte is a frame only while a boot catch is configured; otherwise it is plain
            // data.
            if (bootCatchAfter > 0) {
                f.kind = SimFrameKind::BootCatch;
                total = 1;
                m = Match::Yes;
            }
            break;
        default:
            break;
        }
        if (m == Match::Need)
            break;
        // A zero byte starts or extends Padding, unless a Data run is growing; then zeros stay in
        // the data, so 41 00 is one Data frame.
        if (m == Match::No) {
            bool growingData = ch.openFrame >= 0 && size_t(ch.openFrame) < frames.size() &&
                               frames[size_t(ch.openFrame)].kind == SimFrameKind::Data;
            AddDataByte(ch, p[0] == 0 && !growingData ? SimFrameKind::Padding : SimFrameKind::Data, p[0]);
            ++pos;
            continue;
        }
        f.bytes.assign(p, p + total);
        pos += total;
        Record(ch, std::move(f));
    }
    ch.input.erase(ch.input.begin(), ch.input.begin() + long(pos));
}

void SimPrinter::Respond(Channel& ch, const SimFrame& f)
{
    // Frames are still recorded when silent, because Record stores them before calling here.
    if (silent)
        return;
    switch (f.kind) {
    case SimFrameKind::RealTimeStatus:
        Queue(ch, Bytes{realTime[f.statusRequest]});
        break;
    // Attempts are counted even when unanswered; with handshakeFrom 3 the first two get no answer
    // and the third does. Wrong flips bits with 0xA5A5. The answer goes out high byte first in a
    // type 1 packet, followed by either a status packet or the custom bytes.
    case SimFrameKind::Handshake: {
        ++handshakes;
        if (handshake == Answer::Silent || handshakes < handshakeFrom)
            break;
        uint16_t answer = HandshakeAnswer(f.token);
        if (handshake == Answer::Wrong)
            answer ^= 0xA5A5;
        Queue(ch, StatusPacketBytes(1, uint8_t(answer >> 8), uint8_t(answer), dotsPerMm, resolution1, resolution2));
        if (afterHandshakeAnswer.empty())
            QueueStatus(ch);
        else
            Queue(ch, afterHandshakeAnswer);
        break;
    }
    case SimFrameKind::ParameterRequest:
        if (parameterAnswer) {
            // The text is sent with a terminating zero through QueuePlain.
            Bytes text(parameterText.begin(), parameterText.end());
            text.push_back(0);
            QueuePlain(ch, text);
        }
        break;
    case SimFrameKind::PrintResultRequest: {
        if (printResult == PrintResult::Silent)
            break;
        // The 7-byte answer is 0x37, then 0x22 (0x00 for NotPrinted), the id little-endian, then
        // 0; WrongId answers id + 1.
        uint32_t id = f.printResultId + (printResult == PrintResult::WrongId ? 1 : 0);
        unsigned char second = printResult == PrintResult::NotPrinted ? 0x00 : 0x22;
        QueuePlain(ch, Bytes{0x37, second, uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24), 0},
                   replyDelay + printResultDelay);
        break;
    }
    case SimFrameKind::Proto:
        RespondProto(ch, f);
        break;
    case SimFrameKind::BootCatch:
        if (++bootCatchSeen >= bootCatchAfter)
            Queue(ch, Bytes{'a'});
        break;
    default:
        // Every rule whose prefix the frame starts with queues its reply, so several rules can
        // answer one frame. Data and Padding never get here, because AddDataByte records them
        // without Record.
        for (const auto& r : replies)
            if (f.bytes.size() >= r.first.size() && std::equal(r.first.begin(), r.first.end(), f.bytes.begin()))
                QueuePlain(ch, r.second);
        break;
    }
}

void SimPrinter::RespondProto(Channel& ch, const SimFrame& f)
{
    if (!f.dataCheckOk)
        return; // a printer drops a package whose data does not check
    // A positive count suppresses that many answers and is then used up; a negative count
    // suppresses answers for good; zero answers normally. With 2, the third matching package is
    // the first answered.
    auto rule = noAck.find({f.subCommand, f.parameter});
    if (rule != noAck.end() && rule->second != 0) {
        if (rule->second > 0)
            --rule->second;
        return;
    }
    switch (f.subCommand) {
    case 32:
        if (f.parameter == 0) {
            QueueProto(ch, 32, 0, Bytes(deviceInfo.begin(), deviceInfo.end()));
        } else if (f.parameter == 1) {
            // An empty answerer leaves the challenge unanswered, as Silent does. Wrong inverts
            // every byte of the answer.
            if (challenge == Answer::Silent || !challengeAnswerer)
                break;
            Bytes answer = challengeAnswerer(f.data);
            if (challenge == Answer::Wrong)
                for (unsigned char& b : answer)
                    b ^= 0xFF;
            QueueProto(ch, 32, 1, answer);
        } else {
            QueueProto(ch, 32, f.parameter, {});
        }
        break;
    case 44: {
        // Returns flashPerReply bytes from the address in the parameter, with 0xFF outside the
        // image; with base 0x1000, 4 bytes, 8 per reply and address 0x1002, it sends flash bytes 2
        // and 3 followed by six 0xFF.
        Bytes bytes(flashPerReply, 0xFF);
        for (size_t i = 0; i < bytes.size(); ++i) {
            uint64_t at = uint64_t(f.parameter) + i;
            if (at >= flashBase && at - flashBase < flash.size())
                bytes[i] = flash[size_t(at - flashBase)];
        }
        QueueProto(ch, 44, f.parameter, bytes);
        break;
    }
    case 46:
        // Writes the data at the offset in the parameter, growing the image; any gap the resize
        // opens is zero-filled.
        if (firmware.size() < size_t(f.parameter) + f.data.size())
            firmware.resize(size_t(f.parameter) + f.data.size());
        std::copy(f.data.begin(), f.data.end(), firmware.begin() + long(f.parameter));
        QueueProto(ch, 46, f.parameter, {});
        break;
    case 47:
        // Parameter 0 starts a new image and 0xFFFFFFFF marks the end; every parameter is
        // acknowledged.
        if (f.parameter == 0) {
            firmware.clear();
            firmwareEnded = false;
        } else if (f.parameter == 0xFFFFFFFFu) {
            firmwareEnded = true;
        }
        QueueProto(ch, 47, f.parameter, {});
        break;
    case 63:
        if (f.parameter == 'V')
            QueueProto(ch, 63, f.parameter, Bytes(batteryText.begin(), batteryText.end()));
        else if (f.parameter == 'N')
            QueueProto(ch, 63, f.parameter, Bytes(serialNumber.begin(), serialNumber.end()));
        else
            QueueProto(ch, 63, f.parameter, {});
        break;
    case 96:
    case 97:
    case 100:
        break; // settings written without an answer
    default:
        // Any other subcommand gets an empty acknowledgement echoing its subcommand and parameter.
        QueueProto(ch, f.subCommand, f.parameter, {});
        break;
    }
}

Bytes SimPrinter::StatusPacketBytes(unsigned char type, unsigned char b1, unsigned char b2, unsigned char b3,
                                    unsigned char b4, unsigned char b5)
{
    // The start byte, five payload bytes and the type, followed by the check byte that
    // StatusPacketCheck computes.
    Bytes p{kStatusPacketStart, b1, b2, b3, b4, b5, type};
    p.push_back(StatusPacketCheck(p.data()));
    return p;
}

void SimPrinter::Queue(Channel& ch, Bytes bytes, int delayMs)
{
    // A negative delay means replyDelay. The due time is never earlier than the last pending
    // item's, so replies leave in order: with 1500 pending, a new 1100 becomes 1500.
    uint64_t due = NowMonoMs() + uint64_t(delayMs < 0 ? replyDelay : delayMs);
    if (!ch.out.empty())
        due = std::max(due, ch.out.back().due);
    ch.out.push_back({due, std::move(bytes)});
}

void SimPrinter::QueuePlain(Channel& ch, Bytes bytes, int delayMs)
{
    // Looks for the status-packet start byte among the last seven bytes (all of a shorter reply),
    // where a receiver's status parser could hold them as the start of a packet.
    size_t from = bytes.size() > 7 ? bytes.size() - 7 : 0;
    if (std::find(bytes.begin() + long(from), bytes.end(), kStatusPacketStart) != bytes.end()) {
        size_t plain = bytes.size();
        // Tries each type 5 trailer until ReleasesWhole confirms that every plain byte comes out
        // and the trailer is taken as one packet; if none works, the reply goes out unchanged.
        for (int k = 0; k < 256; ++k) {
            Bytes withTrailer = bytes;
            Bytes trailer = StatusPacketBytes(5, uint8_t(k), 0, 0, 0, 0);
            withTrailer.insert(withTrailer.end(), trailer.begin(), trailer.end());
            if (ReleasesWhole(withTrailer, plain)) {
                bytes = std::move(withTrailer);
                break;
            }
        }
    }
    Queue(ch, std::move(bytes), delayMs);
}

void SimPrinter::QueueProto(Channel& ch, uint16_t sub, uint32_t param, const Bytes& data)
{
    ProtoPackage p;
    // replyCommand is settable, so tests can send replies with another command byte.
    p.command = replyCommand;
    p.subCommand = sub;
    p.parameter = param;
    p.data = data;
    Bytes frame = BuildProtoPackage(p);
    if (corruptChecks) {
        // Flips the header check and the data check, so both fail on the receiving side.
        frame[10] ^= 0x5A;
        frame[11] ^= 0x5A;
    }
    Queue(ch, std::move(frame));
}

void SimPrinter::QueueStatus(Channel& ch)
{
    // A type 0 packet carrying the info and error bytes and the status value, high byte first.
    Queue(ch, StatusPacketBytes(0, 0, infoByte, errorByte, uint8_t(statusValue >> 8), uint8_t(statusValue)));
}

void SimPrinter::SendOn(Channel& ch, const Bytes& bytes)
{
    // A UDP channel without a peer has nowhere to send, and `sent` records only the bytes actually
    // accepted.
    if (bytes.empty() || ch.fd < 0)
        return;
    ssize_t n = -1;
    switch (ch.road) {
    case SimRoad::Tcp:
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
        n = send(ch.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        break;
    case SimRoad::Pty:
        n = write(ch.fd, bytes.data(), bytes.size());
        break;
    case SimRoad::Udp:
        if (ch.hasPeer)
            n = sendto(ch.fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&ch.peer),
                       sizeof ch.peer);
        break;
    }
    // A peer that does not read loses what does not fit; the simulator never blocks.
    if (n > 0)
        sent.insert(sent.end(), bytes.begin(), bytes.begin() + n);
}

// Without drip, every due item is sent in this call. With dripMs 10, a due 3-byte item leaves at
// t, t+10 and t+20, and the next item waits until at least t+30.
void SimPrinter::FlushDue(Channel& ch, uint64_t now)
{
    while (!ch.out.empty() && ch.out.front().due <= now) {
        Pending& front = ch.out.front();
        if (dripMs > 0 && front.bytes.size() > 1) {
            // One byte now; the rest waits, and so does everything queued after it.
            SendOn(ch, Bytes(front.bytes.begin(), front.bytes.begin() + 1));
            front.bytes.erase(front.bytes.begin());
            front.due = now + uint64_t(dripMs);
            return;
        }
        SendOn(ch, front.bytes);
        ch.out.pop_front();
        if (dripMs > 0) {
            if (!ch.out.empty())
                ch.out.front().due = std::max(ch.out.front().due, now + uint64_t(dripMs));
            return;
        }
    }
}

// The caller must hold the mutex. Delay 0 still queues behind pending replies; Wake lets the loop
// recompute its timeout.
void SimPrinter::Broadcast(const Bytes& bytes)
{
    for (auto& ch : channels)
        if (ch->alive && (ch->road != SimRoad::Udp || ch->hasPeer))
            Queue(*ch, bytes, 0);
    Wake();
}

std::vector<SimFrame> SimPrinter::Frames()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy, so the caller can read it while the loop keeps recording.
    return frames;
}

std::vector<SimFrame> SimPrinter::Frames(SimFrameKind kind)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<SimFrame> out;
    for (const SimFrame& f : frames)
        if (f.kind == kind)
            out.push_back(f);
    return out;
}

Bytes SimPrinter::Received()
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

Bytes SimPrinter::Sent()
{
    std::lock_guard<std::mutex> lock(mutex);
    return sent;
}

// Resetting openFrame makes the next data byte start a new frame instead of indexing into the
// cleared list. Pending output and unclassified input are kept.
void SimPrinter::ClearRecord()
{
    std::lock_guard<std::mutex> lock(mutex);
    frames.clear();
    received.clear();
    sent.clear();
    for (auto& ch : channels)
        ch->openFrame = -1;
}

bool SimPrinter::WaitFor(const std::function<bool(const std::vector<SimFrame>&)>& done, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate runs under the lock, once at the start and again after each OnBytes notify; at
    // the timeout, its last result is returned.
    return recorded.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(frames); });
}

bool SimPrinter::WaitForFrames(SimFrameKind kind, size_t count, int timeoutMs)
{
    return WaitFor(
        [kind, count](const std::vector<SimFrame>& all) {
            auto same = [kind](const SimFrame& f) { return f.kind == kind; };
            return size_t(std::count_if(all.begin(), all.end(), same)) >= count;
        },
        timeoutMs);
}

int SimPrinter::Connections()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Counts only live TCP connections; pty and UDP channels are left out.
    return int(std::count_if(channels.begin(), channels.end(), [](const std::unique_ptr<Channel>& c) {
        return c->road == SimRoad::Tcp && c->alive;
    }));
}

void SimPrinter::SetDeviceInfo(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    deviceInfo = text;
}

void SimPrinter::SetParameterText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    parameterText = text;
}

void SimPrinter::SetParameterAnswer(bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    parameterAnswer = on;
}

void SimPrinter::SetHandshake(Answer a)
{
    std::lock_guard<std::mutex> lock(mutex);
    handshake = a;
}

void SimPrinter::SetHandshakeFromAttempt(int n)
{
    std::lock_guard<std::mutex> lock(mutex);
    handshakeFrom = n;
}

void SimPrinter::SetChallenge(Answer a)
{
    std::lock_guard<std::mutex> lock(mutex);
    challenge = a;
}

void SimPrinter::SetStatusValue(uint16_t value)
{
    std::lock_guard<std::mutex> lock(mutex);
    statusValue = value;
}

void SimPrinter::SetStatusBytes(unsigned char info, unsigned char error)
{
    std::lock_guard<std::mutex> lock(mutex);
    infoByte = info;
    errorByte = error;
}

void SimPrinter::SetAfterHandshakeAnswer(const Bytes& bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    afterHandshakeAnswer = bytes;
}

void SimPrinter::SetResolution(unsigned char dots, unsigned char r1, unsigned char r2)
{
    std::lock_guard<std::mutex> lock(mutex);
    dotsPerMm = dots;
    resolution1 = r1;
    resolution2 = r2;
}

void SimPrinter::SetRealTimeStatus(unsigned char n, unsigned char value)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Sets the single byte answered to 10 04 n.
    realTime[n] = value;
}

void SimPrinter::SetOffline(bool offline)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Changes entry 1 only, between 0x1A and the default 0x12.
    realTime[1] = offline ? 0x1A : 0x12;
}

void SimPrinter::SetPrintResult(PrintResult mode, int delayMs)
{
    std::lock_guard<std::mutex> lock(mutex);
    printResult = mode;
    printResultDelay = delayMs;
}

void SimPrinter::SetNoAck(uint16_t sub, uint32_t param, int times)
{
    std::lock_guard<std::mutex> lock(mutex);
    // See RespondProto for the meaning of positive, negative and zero counts.
    noAck[{sub, param}] = times;
}

void SimPrinter::SetReplyCommand(uint8_t command)
{
    std::lock_guard<std::mutex> lock(mutex);
    replyCommand = command;
}

void SimPrinter::SetCorruptChecks(bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    corruptChecks = on;
}

void SimPrinter::SetFlash(uint32_t base, const Bytes& contents, size_t perReply)
{
    std::lock_guard<std::mutex> lock(mutex);
    flashBase = base;
    flash = contents;
    flashPerReply = perReply;
}

void SimPrinter::SetBatteryText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    batteryText = text;
}

void SimPrinter::SetSerialNumber(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    serialNumber = text;
}

void SimPrinter::SetBootCatchAfter(int n)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Clears the seen count, so the count starts again; after n catch bytes, every further one is
    // answered with 'a'.
    bootCatchAfter = n;
    bootCatchSeen = 0;
}

void SimPrinter::AddReply(const Bytes& prefix, const Bytes& reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    replies.emplace_back(prefix, reply);
}

void SimPrinter::SetReplyDelay(int ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    replyDelay = ms;
}

void SimPrinter::SetDrip(int ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    dripMs = ms;
}

void SimPrinter::SetSilent(bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    silent = on;
}

void SimPrinter::SetPeriodicStatus(int ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The first tick falls due at once, and Wake makes the loop use the new schedule; ms of zero
    // or less stops ticks.
    periodicMs = ms;
    nextPeriodic = NowMonoMs();
    Wake();
}

void SimPrinter::SendStatus(unsigned char type, unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4,
                            unsigned char b5)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Goes to every live channel that has somewhere to send.
    Broadcast(StatusPacketBytes(type, b1, b2, b3, b4, b5));
}

void SimPrinter::SendRaw(const Bytes& bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    Broadcast(bytes);
}

void SimPrinter::HangUp()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Closes the TCP and pty channels and marks them dead; UDP is left open.
    for (auto& ch : channels) {
        if (ch->fd < 0 || ch->road == SimRoad::Udp)
            continue;
        if (ch->road == SimRoad::Tcp)
            shutdown(ch->fd, SHUT_RDWR);
        close(ch->fd);
        ch->fd = -1;
        ch->alive = false;
    }
    // With the master gone the port under test sees the line drop (EIO, hang-up).
    if (ptySlaveFd >= 0) {
        close(ptySlaveFd);
        ptySlaveFd = -1;
    }
    Wake();
}

Bytes SimPrinter::FirmwareImage()
{
    std::lock_guard<std::mutex> lock(mutex);
    return firmware;
}

bool SimPrinter::FirmwareEnded()
{
    std::lock_guard<std::mutex> lock(mutex);
    return firmwareEnded;
}

int SimPrinter::HandshakeCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Counts handshake frames, whether answered or not, but none arriving while silent is on.
    return handshakes;
}

void SimPrinter::SetChallengeAnswerer(std::function<Bytes(const Bytes&)> fn)
{
    std::lock_guard<std::mutex> lock(mutex);
    // An empty function makes every challenge go unanswered.
    challengeAnswerer = std::move(fn);
}
