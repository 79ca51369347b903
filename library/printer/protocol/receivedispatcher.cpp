#include "receivedispatcher.h"

#include "eventlist.h"
#include "handleregistry.h"
#include "nowms.h"
#include "porthandle.h"

#include <cstring>
#include <new>

namespace {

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

using PackageTrack = PortHandle::PackageTrack;

// Where the package the parser is reading began, when its bytes are to be held back
// (a 03 alone, or a header whose command byte is a reply's or a request's) and they
// still fit; false when there is none. `newest` is the position of the last byte fed.
bool HeldPackageStart(const ProtoPackageParser& p, uint64_t newest, const PackageTrack& t, uint64_t* start)
{
    if (p.headerCount == 0)
        return false;
    if (p.headerCount >= 2 && p.header[1] != kProtoCommandReply && p.header[1] != kProtoCommandRequest)
        return false;
    const uint64_t length = p.headerCount < kProtoHeaderSize ? uint64_t(p.headerCount)
                                                              : uint64_t(kProtoHeaderSize) + uint64_t(p.dataCount);
    *start = newest + 1 - length;
    return *start != t.unheldStart;
}

// After a byte reached the package parser: held bytes that no package holds any more
// go to the ring.
void FollowPackage(PortHandle& h, uint64_t newest)
{
    PackageTrack& t = h.packageTrack;
    uint64_t start = 0;
    const bool held = HeldPackageStart(h.packageParser, newest, t, &start);
    if (t.holding) {
        if (!held) {
            h.dataRing.ReleaseHeld();
            t.holding = false;
        } else if (start != t.start) {
            h.dataRing.ReleaseHeldBefore(start);
        }
    }
    t.start = start;
    t.held = held;
}

// The package is gone (a silence, a new exchange, the end of a datagram).
void DropPackage(PortHandle& h)
{
    h.packageParser.Reset();
    h.dataRing.ReleaseHeld();
    h.packageTrack.holding = false;
    h.packageTrack.held = false;
}

void HoldBytes(PortHandle& h, uint64_t position, const unsigned char* bytes, int n)
{
    PackageTrack& t = h.packageTrack;
    if (h.dataRing.Hold(position, bytes, n)) {
        t.holding = true;
    } else {
        t.unheldStart = t.start;
        t.held = false;
        t.holding = false;
    }
}

// A byte the status parser let go, as plain data.
void RouteReleased(PortHandle& h, uint64_t position, unsigned char c)
{
    const PackageTrack& t = h.packageTrack;
    if (t.done && t.doneHeld && position >= t.doneFirst && position <= t.doneLast)
        return;
    if (t.held && position >= t.start)
        HoldBytes(h, position, &c, 1);
    else
        h.dataRing.Add(position, c);
}

// Inside a package whose command byte is known, the bytes before the next 'S' need no
// byte-wise look up to the last of its header or of its data: the status parser
// releases them and the package keeps them; they are held with the package or go to
// the ring as they come. Returns how many of the n bytes were taken so.
int TakePackageRun(PortHandle& h, uint64_t position, const unsigned char* data, int n)
{
    if (h.packageParser.headerCount < 2)
        return 0;
    StatusPacketParser probe = h.statusParser;
    int run = ReleaseStatusRun(probe, data, n);
    run = FeedProtoRun(h.packageParser, data, run);
    if (run == 0)
        return 0;
    h.statusParser = probe;
    if (h.packageTrack.held) {
        HoldBytes(h, position, data, run);
    } else {
        for (int k = 0; k < run; ++k)
            h.dataRing.Add(position + uint64_t(k), data[k]);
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
    PackageTrack& t = h.packageTrack;
    const bool datagram = h.portConfiguration.IsType(PortType::UDP);
    const DataRing::Chunk chunk = h.dataRing.BeginChunk(count);
    // A half-read package is dropped when it can no longer be real: at a datagram
    // boundary (a datagram carries whole packages), when a new exchange starts, and
    // after a silence inside it. Otherwise one stray 03 would swallow the replies
    // that follow.
    if (h.packageParserResync.exchange(false) || datagram || chunk.afterGap)
        DropPackage(h);
    for (int i = 0; i < count; ++i) {
        const uint64_t position = chunk.first + uint64_t(i);
        if (int run = TakePackageRun(h, position, data + i, count - i)) {
            i += run - 1;
            continue;
        }
        const unsigned char c = data[i];
        StatusPacket packet;
        unsigned char released[kStatusPacketSize];
        int n = 0;
        const bool statusPacket = ParseStatusPacket(h.statusParser, c, &packet, released, &n);
        if (statusPacket) {
            h.dataRing.Flush();
            ApplyAndFire(h, user, packet);
        }
        const uint64_t packetFirst = position - (kStatusPacketSize - 1);
        if (statusPacket && h.packageParser.headerCount < kStatusPacketSize &&
            !(t.done && packetFirst >= t.doneFirst && packetFirst <= t.doneLast)) {
            // A header that began inside the packet just applied is no package: those
            // bytes were a status report. Left to run, a 03 among them can check as a
            // header, as a packet's bytes XOR to 0 (with the zeros a healthy status
            // packet starts with, one of length 0), and list a package that never came
            // or take the bytes after it for its data. Not so when the packet began
            // among a package's bytes: then the header after that package is its own.
            h.packageParser.Reset();
        } else if (ParseProtoPackage(h.packageParser, c)) {
            // Only the ring loses a held package's bytes. The status parser may still
            // hold some of its last bytes: they can begin a status packet that checks,
            // which counts as any other; what it releases of them is dropped.
            t.done = true;
            t.doneLast = position;
            t.doneFirst = position + 1 - (uint64_t(kProtoHeaderSize) + h.packageParser.DataLength());
            t.doneHeld = t.held && t.start == t.doneFirst;
            if (t.doneHeld) {
                h.dataRing.DropHeld();
                t.holding = false;
            }
            try {
                QueuePackage(h);
            } catch (const std::bad_alloc&) {
                // No room for the copy: the package is lost, the receive thread goes on.
                h.packageParser.Reset();
            }
        }
        FollowPackage(h, position);
        // The released bytes are the ones just before those the status parser keeps.
        const uint64_t firstReleased = position + 1 - uint64_t(h.statusParser.count) - uint64_t(n);
        for (int k = 0; k < n; ++k)
            RouteReleased(h, firstReleased + uint64_t(k), released[k]);
    }
    if (datagram && h.packageParser.headerCount != 0)
        DropPackage(h);
    // The bytes reach the readers before the event, whose callback may read them. The
    // chunk ends after it: the time a callback runs is no silence on the line.
    h.dataRing.Flush();
    FirePortReceivedEvent(user, data, count);
    h.dataRing.EndChunk();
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
