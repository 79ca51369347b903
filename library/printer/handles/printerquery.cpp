/*
 * Implements the request-and-reply queries over a handle's transport: each one writes a command
 * and reads the answer from the handle's receive ring with PortReadRing, polling in 1 ms sleeps.
 * Most queries empty the ring first, so bytes that arrived earlier are not taken as the reply.
 * ReadPrinterParameters parses a "SpeedLimit:" value into printSpeedLimit. The real-time status
 * queries share one schedule that re-sends the request every 300 ms. QueryPrintResult picks a
 * pushed or polled path by statusPush. The label helpers turn millimetres into signed dots and
 * build a 9-byte frame with an XOR check byte.
 */
#include "printerquery.h"

#include "clock.h"
#include "handleregistry.h"
#include "portdata.h"
#include "porthandle.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

constexpr unsigned kByteReadMs = 1000;
constexpr uint64_t kStatusRequestEveryMs = 300;
constexpr int kPrintResultRequestSize = 11;
constexpr int kPrintResultReplySize = 7;

const unsigned char kParameterRequest[] = {0x1F, 0x28, 0x70, 0x00, 0x00};
const unsigned char kAllRealTimeRequests[] = {0x10, 0x04, 0x01, 0x10, 0x04, 0x02,
                                              0x10, 0x04, 0x03, 0x10, 0x04, 0x04};

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool IsOpen(PortHandle& h) { return h.currentIO && h.currentIO->IsOpened(); }

void EmptyRing(PortHandle& h) { h.dataRing.Clear(); }

uint32_t RingCount(PortHandle& h) { return h.dataRing.Count(); }

uint64_t ErrorBits(PortHandle& h)
{
    std::lock_guard<std::mutex> lock(h.statusMutex);
    return h.status.errorBits;
}

bool WriteAll(PortHandle& h, const unsigned char* data, int length, unsigned timeoutMs)
{
    return h.currentIO && h.currentIO->Write(data, length, timeoutMs) == length;
}

bool WriteStatusRequest(PortHandle& h, unsigned char n, unsigned timeoutMs)
{
    const unsigned char request[] = {0x10, 0x04, n};
    return WriteAll(h, request, sizeof request, timeoutMs);
}

void BuildPrintResultRequest(uint32_t id, unsigned char out[kPrintResultRequestSize])
{
    // Seven fixed bytes, then the id little-endian in bytes 7 to 10: id 3 gives 03 00 00 00.
    const unsigned char head[] = {0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30};
    std::memcpy(out, head, sizeof head);
    for (int i = 0; i < 4; ++i)
        out[7 + i] = static_cast<unsigned char>(id >> (8 * i));
}

uint32_t ReplyId(const unsigned char reply[kPrintResultReplySize])
{
    // Byte 0 is the 0x37 marker, byte 1 the result code, and bytes 2 to 5 the id, little-endian.
    return uint32_t(reply[2]) | uint32_t(reply[3]) << 8 | uint32_t(reply[4]) << 16 | uint32_t(reply[5]) << 24;
}

int QueryPrintResultPushed(void* handle, PortHandle& h, uint32_t id, unsigned timeoutMs)
{
    unsigned char request[kPrintResultRequestSize];
    BuildPrintResultRequest(id, request);
    EmptyRing(h);
    if (!WriteAll(h, request, sizeof request, timeoutMs))
        return 0;
    MsDeadline deadline(timeoutMs);
    for (;;) {
        // Gives up on a closed port, a timeout, the exitQuery flag, any printer error bit, or a
        // connection the port layer no longer considers valid.
        if (!IsOpen(h) || deadline.Expired() || h.exitQuery.load() || ErrorBits(h) != 0 ||
            !PortIsConnectionValid(handle))
            return 0;
        // Reads start only once a whole reply could be in the ring.
        if (RingCount(h) < kPrintResultReplySize) {
            SleepMs(1);
            continue;
        }
        unsigned char reply[kPrintResultReplySize];
        if (PortReadRing(handle, reply, 1, kByteReadMs, -1) != 1)
            return 0;
        // Any other byte is dropped on its own, so the reader resynchronises on the next 0x37.
        if (reply[0] != 0x37)
            continue;
        if (PortReadRing(handle, reply + 1, kPrintResultReplySize - 1, kByteReadMs, -1) !=
            kPrintResultReplySize - 1)
            return 0;
        // A confirmation of an earlier request is skipped.
        if (ReplyId(reply) != id)
            continue;
        // Result code 0x22 means the print succeeded.
        return reply[1] == 0x22 ? 1 : 0;
    }
}

int QueryPrintResultPolled(void* handle, PortHandle& h, uint32_t id, unsigned timeoutMs)
{
    // Polled mode first asks for status byte 1. No answer, or bit 0x08 set, ends the query before
    // the print-result request is sent.
    int status = WaitRealTimeStatusByte(handle, 1, timeoutMs);
    if (status == 0 || (status & 0x08))
        return 0;
    unsigned char request[kPrintResultRequestSize];
    BuildPrintResultRequest(id, request);
    EmptyRing(h);
    if (!WriteAll(h, request, sizeof request, timeoutMs))
        return 0;
    const uint64_t start = MonotonicMs();
    uint64_t sent = 0;
    while (IsOpen(h)) {
        const uint64_t elapsed = MonotonicMs() - start;
        if (elapsed > timeoutMs || h.exitQuery.load())
            return 0;
        // Status requests go out at 300, 600, … ms. At 650 ms, 650/300 = 2 > 1 sent, so the second
        // one goes out. Nothing is sent at 0 because 0/300 is not above 0.
        if (elapsed / kStatusRequestEveryMs > sent) {
            if (!WriteStatusRequest(h, 1, timeoutMs))
                return 0;
            ++sent;
        }
        if (RingCount(h) == 0) {
            SleepMs(1);
            continue;
        }
        unsigned char reply[kPrintResultReplySize];
        // Unlike the pushed path, a failed single-byte read is retried rather than ending the
        // query.
        if (PortReadRing(handle, reply, 1, kByteReadMs, -1) != 1)
            continue;
        if (reply[0] == 0x37) {
            if (PortReadRing(handle, reply + 1, kPrintResultReplySize - 1, kByteReadMs, -1) !=
                kPrintResultReplySize - 1)
                return 0;
            // Here a print-result reply for another id ends with 0 instead of being skipped.
            return reply[1] == 0x22 && ReplyId(reply) == id ? 1 : 0;
        }
        // A status byte shaped like a real-time reply (bits 0x13 equal 0x12) with bit 0x08 set
        // ends the wait with 0.
        if ((reply[0] & 0x13) == 0x12 && (reply[0] & 0x08))
            return 0;
    }
    return 0;
}

} // namespace

bool ParseSpeedLimit(const char* text, int32_t* speed)
{
    // Uses the first "SpeedLimit:" anywhere in the text. "SpeedLimit: 150" gives 150,
    // "SpeedLimit:-7" gives -7, and a key with no digits still succeeds with 0.
    static const char kKey[] = "SpeedLimit:";
    const char* p = text ? std::strstr(text, kKey) : nullptr;
    if (!p)
        return false;
    p += sizeof kKey - 1;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        // Saturate instead of overflowing on a long run of digits.
        if (value <= int64_t(INT32_MAX))
            value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    if (speed)
        *speed = int32_t(value);
    return true;
}

int ReadPrinterParameters(void* handle)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    PortHandle& h = *ref.get();
    EmptyRing(h);
    // The write result is not checked; a missing reply shows up as an empty read below.
    h.posPrinter.Write(kParameterRequest, sizeof kParameterRequest, 1000);
    // Cleared first, so no tail of an earlier, longer reply is read as this one.
    std::memset(h.parameterReply, 0, sizeof h.parameterReply);
    // One byte is kept back, so the zeroed buffer always ends in '\0' for strstr.
    const int n = PortReadRing(handle, h.parameterReply, int(sizeof h.parameterReply) - 1, 3000, 0);
    if (n <= 0)
        return 0;
    int32_t speed = 0;
    if (!ParseSpeedLimit(reinterpret_cast<const char*>(h.parameterReply), &speed))
        return 0;
    __atomic_store_n(&h.printSpeedLimit, speed, __ATOMIC_RELAXED);
    // The parsed speed is stored even when it is not positive, but only a positive speed counts as
    // success.
    return speed > 0 ? 1 : 0;
}

namespace {
// The real-time status schedule: empty the ring, send the request at once and then
// every 300 ms, and offer each reply of replyLength bytes to accept until it takes
// one. 0 on timeout, a failed write or read, or a closed port.
template <typename Accept>
uint32_t PollRealTimeStatus(void* handle, PortHandle& h, const unsigned char* request, int requestLength,
                            int replyLength, unsigned timeoutMs, Accept accept)
{
    EmptyRing(h);
    const uint64_t start = MonotonicMs();
    uint64_t sent = 0;
    while (IsOpen(h)) {
        const uint64_t elapsed = MonotonicMs() - start;
        if (elapsed >= timeoutMs)
            return 0;
        // The +1 sends the first request at 0 ms; at 310 ms, 310/300+1 = 2 > 1 sent, so the second
        // request goes.
        if (elapsed / kStatusRequestEveryMs + 1 > sent) {
            if (!WriteAll(h, request, requestLength, timeoutMs))
                return 0;
            ++sent;
        }
        if (RingCount(h) >= uint32_t(replyLength)) {
            // Holds at most 4 bytes, so replyLength must not exceed 4; callers pass 1 and 4.
            unsigned char reply[4];
            if (PortReadRing(handle, reply, replyLength, kByteReadMs, -1) != replyLength)
                return 0;
            uint32_t result = 0;
            // A rejected reply is dropped and the wait goes on for the next one.
            if (accept(reply, &result))
                return result;
        } else {
            SleepMs(1);
        }
    }
    return 0;
}
} // namespace

int WaitRealTimeStatusByte(void* handle, unsigned char n, unsigned timeoutMs)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    const unsigned char request[] = {0x10, 0x04, n};
    return int(PollRealTimeStatus(handle, *ref.get(), request, int(sizeof request), 1, timeoutMs,
                                  [](const unsigned char* b, uint32_t* out) {
                                      *out = b[0];
                                      // Accepts a byte whose bits 0x13 equal 0x12: 0x12 and 0x16
                                      // pass, 0x13 does not. An accepted byte is never 0, so 0
                                      // stays free to mean failure.
                                      return (b[0] & 0x13) == 0x12;
                                  }));
}

uint32_t QueryRealTimeStatus(void* handle, unsigned timeoutMs)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    // Requests statuses 1 to 4 in one write and packs the 4 reply bytes little-endian, with the
    // first reply in the low byte.
    return PollRealTimeStatus(handle, *ref.get(), kAllRealTimeRequests, int(sizeof kAllRealTimeRequests), 4,
                              timeoutMs, [](const unsigned char* b, uint32_t* out) {
                                  *out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                         uint32_t(b[3]) << 24;
                                  return true;
                              });
}

int QueryPrintResult(void* handle, unsigned timeoutMs)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    PortHandle& h = *ref.get();
    // Ids cycle from 0 to 9: a counter value of 13 gives id 3.
    const uint32_t id = h.printResultCounter.fetch_add(1) % 10;
    if (h.statusPush == 1)
        return QueryPrintResultPushed(handle, h, id, timeoutMs);
    return QueryPrintResultPolled(handle, h, id, timeoutMs);
}

int8_t LabelAdjustDots(double mm, uint8_t dotsPerMm)
{
    if (std::isnan(mm))
        return 0;
    // Truncates toward zero and then clamps to int8: 1.9 mm at 8 dots/mm gives 15, -1.9 gives -15,
    // and 20 mm gives 160, clamped to 127.
    const double dots = std::trunc(mm * double(dotsPerMm));
    if (dots < -128.0)
        return -128;
    if (dots > 127.0)
        return 127;
    return int8_t(dots);
}

void BuildLabelAdjustFrame(int8_t tearDots, int8_t printDots, unsigned char out[9])
{
    // Negative dot counts go out as two's complement bytes: -1 becomes 0xFF.
    const unsigned char tear = static_cast<unsigned char>(tearDots);
    const unsigned char print = static_cast<unsigned char>(printDots);
    // The check byte is 0x53 XOR tear XOR print: tear 0x10 and print 0x05 give 0x46.
    const unsigned char frame[9] = {0x1F, 0x28, 0x4C, 0x04, 0x00, 0x53, tear, print,
                                    static_cast<unsigned char>(0x53 ^ tear ^ print)};
    std::memcpy(out, frame, sizeof frame);
}
