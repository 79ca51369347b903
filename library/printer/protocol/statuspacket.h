#pragma once
// The 8-byte status reports a printer sends by itself ('S', five payload bytes,
// a type 0..9, an XOR byte), the byte-wise parser that picks them out of the
// received stream, and the status block they update.
#include <cstdint>

enum class StatusPacketType : uint8_t {
    Status = 0,        // info and error bytes, status value
    Resolution = 1,    // handshake answer, dots per mm, resolutions
    Printed = 2,       // printed count, least significant byte first
    Received = 3,      // received count, most significant byte first
    LabelAdjust = 4,   // tear and print position adjustments
    Reserved5 = 5,
    ExtendedError = 6, // error bits 8-23
    Reserved7 = 7,
    Reserved8 = 8,
    Reserved9 = 9,
};

constexpr unsigned char kStatusPacketStart = 0x53;
constexpr int kStatusPacketSize = 8;

struct StatusPacket {
    unsigned char bytes[kStatusPacketSize] = {};

    // Payload byte 1..5.
    unsigned char b(int i) const { return bytes[i]; }
    StatusPacketType Type() const { return StatusPacketType(bytes[6]); }
};

struct StatusPacketParser {
    unsigned char buffer[kStatusPacketSize] = {};
    int count = 0;
};

// Feeds one byte. Returns true when it completed a packet (stored in *packet).
// Bytes that turned out not to belong to a packet are copied to released, in
// order, and counted in *releasedCount (0..8).
bool ParseStatusPacket(StatusPacketParser& parser, unsigned char c, StatusPacket* packet,
                       unsigned char released[kStatusPacketSize], int* releasedCount);

// How many leading bytes the parser releases at once, as ParseStatusPacket would one
// by one: the bytes before the next packet start while no packet is being collected,
// else 0.
int ReleaseStatusRun(StatusPacketParser& parser, const unsigned char* data, int n);

// Moves the buffer to the next position that can start a packet; returns the new
// count. The bytes before that position are the caller's to release.
int ResyncStatusPacket(unsigned char* buffer, int n);

// The printer's last reported state, as the status packets leave it. Times are
// wall-clock milliseconds since 1970.
struct PrinterStatusBlock {
    int32_t handshakeExpected = 0;
    int32_t handshakeAnswer = 0;
    uint8_t resolution1 = 0;
    uint8_t resolution2 = 0;
    uint8_t dotsPerMm = 0;
    uint64_t resolutionTimeMs = 0;
    // Counts type-1 packets, so a waiter can tell an answer that arrived after
    // its request from an older one (time stamps can repeat within a millisecond).
    uint32_t resolutionSerial = 0;
    uint64_t errorBits = 0;
    uint64_t infoBits = 0;
    uint16_t statusValue = 0;
    uint64_t statusTimeMs = 0;
    int8_t printAdjustDots = 0;
    int8_t tearAdjustDots = 0;
    uint64_t adjustTimeMs = 0;
    uint32_t receivedCount = 0;
    uint64_t receivedTimeMs = 0;
    uint32_t printedCount = 0;
    uint64_t printedTimeMs = 0;
};

// Which printer event a packet fires once the block is unlocked.
enum class StatusEvent { None, Status, Printed, Received };

// Stores a completed packet into the block by its type; the caller holds the lock.
StatusEvent ApplyStatusPacket(PrinterStatusBlock& block, const StatusPacket& packet, uint64_t nowMs);

// The XOR byte that completes a packet of bytes 0..6.
unsigned char StatusPacketCheck(const unsigned char* first7);
