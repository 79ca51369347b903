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
    std::lock_guard<std::mutex> lock(h.packageMutex);
    if (package.subCommand == 32 && package.parameter == 0) {
        // Cleared first: a shorter reply must not keep the tail of a longer one.
        std::memset(h.deviceInfo, 0, sizeof h.deviceInfo);
        size_t n = package.data.size() < sizeof h.deviceInfo - 1 ? package.data.size() : sizeof h.deviceInfo - 1;
        if (n)
            std::memcpy(h.deviceInfo, package.data.data(), n);
        h.deviceInfoTimeMs = NowMs();
    }
    h.receivedPackages.AppendLocked(std::move(package));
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

void OnPortReceived(const unsigned char* data, int count, void* user)
{
    HandleReference ref(user);
    if (!ref || !data || count <= 0)
        return;
    PortHandle& h = *ref.get();
    const uint64_t now = MonotonicMs();
    ResyncPackageParser(h, now);
    h.lastPackageByteMs = now;
    for (int i = 0; i < count; ++i) {
        const unsigned char c = data[i];
        StatusPacket packet;
        unsigned char released[kStatusPacketSize];
        int n = 0;
        if (ParseStatusPacket(h.statusParser, c, &packet, released, &n))
            ApplyAndFire(h, user, packet);
        if (n > 0) {
            std::lock_guard<std::mutex> lock(h.dataRingMutex);
            for (int k = 0; k < n; ++k)
                h.dataRing.Push(released[k]); // a full ring drops the byte
        }
        if (ParseProtoPackage(h.packageParser, c)) {
            try {
                QueuePackage(h);
            } catch (const std::bad_alloc&) {
                // No room for the copy: the package is lost, the receive thread goes on.
                h.packageParser.Reset();
            }
        }
    }
    FirePortReceivedEvent(user, data, count);
}

void OnPortWritten(const unsigned char* data, int count, void* user)
{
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
