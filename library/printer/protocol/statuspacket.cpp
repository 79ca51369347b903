/*
 * Picks 8-byte status packets out of the received bytes one at a time and stores each packet into
 * the status block according to its type byte. A packet counts when all eight bytes XOR to zero
 * and byte 6 is at most 9; after a failed check the parser keeps the buffer from the next 'S' and
 * hands back the bytes before it. ReleaseStatusRun gives the same result as feeding the idle
 * parser byte by byte, for a run that contains no 'S'.
 */
#include "statuspacket.h"

#include "xorcheck.h"

#include <cstring>

unsigned char StatusPacketCheck(const unsigned char* first7) { return XorOf(first7, 7); }

int ResyncStatusPacket(unsigned char* buffer, int n)
{
    for (int i = 1; i < n; ++i) {
        if (buffer[i] != kStatusPacketStart)
            continue;
        int rest = n - i;
        // Fewer than 8 bytes after an 'S' cannot be checked yet, so it is kept; with n = 8, every
        // later 'S' qualifies: S x S and five more bytes keep six and release two.
        if (rest < kStatusPacketSize || XorOf(buffer + i, kStatusPacketSize) == 0) {
            std::memmove(buffer, buffer + i, size_t(rest));
            return rest;
        }
    }
    return 0;
}

bool ParseStatusPacket(StatusPacketParser& parser, unsigned char c, StatusPacket* packet,
                       unsigned char released[kStatusPacketSize], int* releasedCount)
{
    *releasedCount = 0;
    // Any count outside 1..7 means idle.
    if (parser.count <= 0 || parser.count >= kStatusPacketSize)
        parser.count = 0;
    if (parser.count == 0) {
        if (c == kStatusPacketStart)
            parser.buffer[parser.count++] = c;
        else
            released[(*releasedCount)++] = c;
        return false;
    }
    parser.buffer[parser.count++] = c;
    if (parser.count < kStatusPacketSize)
        return false;
    if (XorOf(parser.buffer, kStatusPacketSize) == 0 && parser.buffer[6] <= 9) {
        std::memcpy(packet->bytes, parser.buffer, kStatusPacketSize);
        parser.count = 0;
        return true;
    }
    // Copied first because the resync moves the buffer in place, while the released bytes are the
    // dropped ones from the front of the original.
    unsigned char copy[kStatusPacketSize];
    std::memcpy(copy, parser.buffer, kStatusPacketSize);
    int kept = ResyncStatusPacket(parser.buffer, kStatusPacketSize);
    int dropped = kStatusPacketSize - kept;
    std::memcpy(released, copy, size_t(dropped));
    *releasedCount = dropped;
    parser.count = kept;
    return false;
}

int ReleaseStatusRun(StatusPacketParser& parser, const unsigned char* data, int n)
{
    // A packet being collected must see every byte through ParseStatusPacket, and the run stops
    // before the next 'S' for the same reason.
    if ((parser.count > 0 && parser.count < kStatusPacketSize) || n <= 0)
        return 0;
    const void* start = std::memchr(data, kStatusPacketStart, size_t(n));
    int run = start ? int(static_cast<const unsigned char*>(start) - data) : n;
    if (run > 0)
        parser.count = 0;
    return run;
}

StatusEvent ApplyStatusPacket(PrinterStatusBlock& s, const StatusPacket& p, uint64_t nowMs)
{
    const unsigned char* b = p.bytes;
    switch (p.bytes[6]) {
    case 0:
        // Only the low byte is replaced, so bits 8-23 from type 6 stay.
        s.infoBits = (s.infoBits & ~uint64_t(0xFF)) | b[2];
        s.errorBits = (s.errorBits & ~uint64_t(0xFF)) | b[3];
        // Big-endian: b4 = 0x01, b5 = 0x2C gives 300.
        s.statusValue = uint16_t(b[4] * 256 + b[5]);
        s.statusTimeMs = nowMs;
        return StatusEvent::Status;
    case 1:
        s.handshakeAnswer = b[1] * 256 + b[2];
        s.dotsPerMm = b[3];
        s.resolution1 = b[4];
        s.resolution2 = b[5];
        s.resolutionTimeMs = nowMs;
        ++s.resolutionSerial;
        return StatusEvent::None;
    case 2:
        s.printedCount = uint32_t(b[1]) | uint32_t(b[2]) << 8 | uint32_t(b[3]) << 16 | uint32_t(b[4]) << 24;
        s.printedTimeMs = nowMs;
        return StatusEvent::Printed;
    case 3:
        // The opposite byte order to type 2: b4 = 0x10 alone gives 16, b1 = 0x10 alone 0x10000000.
        s.receivedCount = uint32_t(b[1]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 8 | uint32_t(b[4]);
        s.receivedTimeMs = nowMs;
        return StatusEvent::Received;
    case 4:
        s.tearAdjustDots = int8_t(b[1]);
        s.printAdjustDots = int8_t(b[2]);
        s.adjustTimeMs = nowMs;
        return StatusEvent::None;
    case 6:
        // b1 goes to bits 16-23 and b2 to bits 8-15; the low byte from type 0 stays.
        s.errorBits = (s.errorBits & ~uint64_t(0xFFFF00)) | uint64_t(b[1]) << 16 | uint64_t(b[2]) << 8;
        s.statusTimeMs = nowMs;
        return StatusEvent::Status;
    default:
        // Types 5 and 7 to 9 pass the parser but change nothing.
        return StatusEvent::None;
    }
}
