#include "receivedispatcher.h"

#include "clock.h"
#include "eventlist.h"
#include "handleregistry.h"
#include "nowms.h"
#include "porthandle.h"

#include <cstring>
#include <new>

namespace {

constexpr uint64_t kPackageGapMs = 200;

void ApplyAndFire(PortHandle& h, void* handle, const StatusPacket& packet)
{
    StatusEvent event;
    uint64_t errorBits, infoBits;
    uint32_t printed, received;
    {
        std::lock_guard<std::mutex> lock(h.statusMutex);
        event = ApplyStatusPacket(h.status, packet, NowMs());
        errorBits = h.status.errorBits;
        infoBits = h.status.infoBits;
        printed = h.status.printedCount;
        received = h.status.receivedCount;
    }
    switch (event) {
    case StatusEvent::Status:
        FirePrinterStatusEvent(handle, errorBits, infoBits);
        break;
    case StatusEvent::Printed:
        FirePrinterPrintedEvent(handle, printed);
        break;
    case StatusEvent::Received:
        FirePrinterReceivedEvent(handle, received);
        break;
    case StatusEvent::None:
        break;
    }
}

void QueuePackage(PortHandle& h)
{
    ReceivedPackage package = ReceivedPackage::FromParser(h.packageParser);
    h.packageParser.Reset();
    // The answer is stored before the package is listed, so whoever takes the
    // package also sees the answer.
    if (package.subCommand == 32 && package.parameter == 1)
        h.StoreChallengeAnswer(package.data.data(), package.DataLength());
    ReceivedPackageList::Wakes wakes(h.receivedPackages);
    {
        std::lock_guard<std::mutex> lock(h.packageMutex);
        if (package.subCommand == 32 && package.parameter == 0) {
            // Cleared first: a shorter reply must not keep the tail of a longer one.
            std::memset(h.deviceInfo, 0, sizeof h.deviceInfo);
            size_t n =
                package.data.size() < sizeof h.deviceInfo - 1 ? package.data.size() : sizeof h.deviceInfo - 1;
            if (n)
                std::memcpy(h.deviceInfo, package.data.data(), n);
            h.deviceInfoTimeMs = NowMs();
        }
        h.receivedPackages.AppendLocked(std::move(package), wakes);
    }
    wakes.Post();
}

} // namespace

namespace {

// A half-read package is dropped when it can no longer be real: at a datagram
// boundary (a datagram carries whole packages), when a new exchange starts, and after
// a silence inside it. Otherwise one stray 03 would swallow the replies that follow.
void ResyncPackageParser(PortHandle& h, uint64_t now)
{
    const bool resync = h.packageParserResync.exchange(false);
    if (h.packageParser.headerCount == 0)
        return;
    if (resync || h.portConfiguration.IsType(PortType::UDP) || now - h.lastPackageByteMs >= kPackageGapMs)
        h.packageParser.Reset();
}

} // namespace

namespace {

// How many of the last bytes the parser holds as a package that can still be real:
// a 03 alone, or a header whose command byte is a package's.
uint32_t PackageCandidateLength(const ProtoPackageParser& p)
{
    if (p.headerCount == 0)
        return 0;
    if (p.headerCount >= 2 && p.header[1] != kProtoCommandReply && p.header[1] != kProtoCommandRequest)
        return 0;
    return p.headerCount < kProtoHeaderSize ? uint32_t(p.headerCount) : uint32_t(kProtoHeaderSize + p.dataCount);
}

bool InLastBytes(uint32_t position, uint32_t newest, uint32_t length)
{
    return uint32_t(newest - position) < length;
}

// Bytes bound for the data ring, pushed under one lock per chunk (and before each
// status event, whose callback may read the ring) instead of one per byte.
class RingBatch {
public:
    explicit RingBatch(PortHandle& h) : h(h) {}
    ~RingBatch() { Flush(); }
    RingBatch(const RingBatch&) = delete;
    RingBatch& operator=(const RingBatch&) = delete;

    void Add(unsigned char c)
    {
        if (count == sizeof bytes)
            Flush();
        bytes[count++] = c;
    }
    void Flush()
    {
        if (count == 0)
            return;
        std::lock_guard<std::mutex> lock(h.dataRingMutex);
        h.dataRing.Push(bytes, uint32_t(count)); // a full ring drops the rest
        count = 0;
    }

private:
    PortHandle& h;
    unsigned char bytes[1024];
    size_t count = 0;
};

// Held bytes go to the ring in order, except those of the last completed package,
// which are dropped; they stop at the first byte of the package still being read.
void SettleHeldBytes(PortHandle& h, RingBatch& ring, uint32_t newest)
{
    const uint32_t reading = PackageCandidateLength(h.packageParser);
    auto& bytes = h.heldRingBytes;
    size_t settled = 0;
    for (; settled < bytes.size() && !InLastBytes(bytes[settled].position, newest, reading); ++settled)
        if (!InLastBytes(bytes[settled].position, h.packageEnd, h.packageLength))
            ring.Add(bytes[settled].byte);
    if (settled > 0)
        bytes.erase(bytes.begin(), bytes.begin() + long(settled));
    // The status parser holds only the last few bytes: once none of them is the
    // package's, no byte of it can come.
    if (uint32_t(newest - h.packageEnd) >= uint32_t(h.statusParser.count))
        h.packageLength = 0;
}

// Inside a package that can still be real, once its command byte is known, the
// bytes before the next 'S' need no byte-wise look up to the last of its header or
// of its data: the status parser releases them, the package keeps them, and none
// reaches the ring before the package is judged. Returns how many of the n bytes
// were taken so.
int TakePackageRun(PortHandle& h, const unsigned char* data, int n)
{
    if (h.packageParser.headerCount < 2 || PackageCandidateLength(h.packageParser) == 0)
        return 0;
    StatusPacketParser probe = h.statusParser;
    int run = ReleaseStatusRun(probe, data, n);
    run = FeedProtoRun(h.packageParser, data, run);
    if (run == 0)
        return 0;
    h.statusParser = probe;
    const uint32_t first = h.receivedPosition;
    h.receivedPosition += uint32_t(run);
    try {
        for (int k = 0; k < run; ++k)
            h.heldRingBytes.push_back({first + uint32_t(k), data[k]});
    } catch (const std::bad_alloc&) {
    }
    return run;
}

} // namespace

void OnPortReceived(const unsigned char* data, int count, void* user)
{
    HandleReference ref(user);
    if (!ref || !data || count <= 0)
        return;
    PortHandle& h = *ref.get();
    RingBatch ring(h);
    const uint64_t now = MonotonicMs();
    ResyncPackageParser(h, now);
    if (h.packageParser.headerCount == 0 && !h.heldRingBytes.empty())
        SettleHeldBytes(h, ring, h.receivedPosition - 1);
    h.lastPackageByteMs = now;
    for (int i = 0; i < count; ++i) {
        if (int run = TakePackageRun(h, data + i, count - i)) {
            i += run - 1;
            continue;
        }
        const unsigned char c = data[i];
        const uint32_t position = h.receivedPosition++;
        StatusPacket packet;
        unsigned char released[kStatusPacketSize];
        int n = 0;
        const bool statusPacket = ParseStatusPacket(h.statusParser, c, &packet, released, &n);
        if (statusPacket) {
            ring.Flush();
            ApplyAndFire(h, user, packet);
        }
        // The released bytes are the ones just before those the status parser keeps.
        const uint32_t firstReleased = position - uint32_t(h.statusParser.count) - uint32_t(n) + 1;
        try {
            for (int k = 0; k < n; ++k)
                h.heldRingBytes.push_back({firstReleased + uint32_t(k), released[k]});
        } catch (const std::bad_alloc&) {
        }
        if (statusPacket && h.packageParser.headerCount < kStatusPacketSize &&
            !InLastBytes(position - (kStatusPacketSize - 1), h.packageEnd, h.packageLength)) {
            // A header that began inside the packet just applied is no package: those
            // bytes were a status report. Left to run, a 03 among them can check as a
            // header, as a packet's bytes XOR to 0 (with the zeros a healthy status
            // packet starts with, one of length 0), and list a package that never came
            // or take the bytes after it for its data. Not so when the packet began
            // among a package's bytes: then the header after that package is its own.
            h.packageParser.Reset();
        } else if (ParseProtoPackage(h.packageParser, c)) {
            // Only the ring loses the package's bytes. The status parser may still hold
            // some of its last bytes: they can begin a status packet that checks, which
            // counts as any other; what it releases of them is dropped.
            h.packageEnd = position;
            h.packageLength = uint32_t(kProtoHeaderSize) + h.packageParser.DataLength();
            try {
                QueuePackage(h);
            } catch (const std::bad_alloc&) {
                // No room for the copy: the package is lost, the receive thread goes on.
                h.packageParser.Reset();
            }
        }
        SettleHeldBytes(h, ring, position);
    }
    // A datagram carries whole packages: what it left unfinished is no package.
    if (h.portConfiguration.IsType(PortType::UDP) && h.packageParser.headerCount != 0) {
        h.packageParser.Reset();
        SettleHeldBytes(h, ring, h.receivedPosition - 1);
    }
    ring.Flush();
    FirePortReceivedEvent(user, data, count);
}

void OnPortWritten(const unsigned char* data, int count, void* user)
{
    // Every package of a bulk transfer passes here: nothing to do without a listener.
    if (!PortWrittenEvents().HasCallbacks())
        return;
    HandleReference ref(user);
    if (!ref)
        return;
    FirePortWrittenEvent(user, data, count);
}

ProtoLink ProtoLinkOf(PortHandle& h)
{
    ProtoLink link;
    link.io = h.currentIO;
    link.workEnabled = &h.protoWorkEnabled;
    link.packages = &h.receivedPackages;
    link.parserResync = &h.packageParserResync;
    return link;
}
