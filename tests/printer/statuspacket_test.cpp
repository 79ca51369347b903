// Status packets picked out of the received stream, and what they store.
#include "hexbytes.h"
#include "packetbytes.h"
#include "statuspacket.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// held is the parser's count at the end, the bytes it still keeps back as a possible packet start.
struct ParseOutput {
    Bytes data;
    std::vector<Bytes> packets;
    int held = 0;
};

// Runs the parser over the stream in pieces of `piece` bytes (0 = all at once).
ParseOutput Parse(const Bytes& stream, size_t piece = 0)
{
    // Only the bytes are grouped by `piece`; the parser still sees them one at a time in the same
    // order, so all piece sizes must give the same output.
    ParseOutput out;
    StatusPacketParser parser;
    size_t step = piece ? piece : stream.size();
    for (size_t at = 0; at < stream.size(); at += step) {
        size_t end = std::min(stream.size(), at + step);
        for (size_t i = at; i < end; ++i) {
            StatusPacket p;
            unsigned char released[kStatusPacketSize];
            int n = 0;
            // A completed packet is copied out, and any bytes released on this call, up to
            // kStatusPacketSize, are appended as data.
            if (ParseStatusPacket(parser, stream[i], &p, released, &n))
                out.packets.emplace_back(p.bytes, p.bytes + kStatusPacketSize);
            out.data.insert(out.data.end(), released, released + n);
        }
    }
    out.held = parser.count;
    return out;
}struct ParseRow {
    const char* name;
    Bytes stream;
    Bytes data;                  // released as plain data, in order
    std::vector<Bytes> packets;  // completed packets
    int held;                    // bytes still held back
};

TEST(StatusPacketParse, Table)
{
    // StatusBytes turns seven bytes into a full eight-byte packet by adding the check byte.
    const Bytes type0 = StatusBytes("53 01 02 03 04 05 00");
    const Bytes type9 = StatusBytes("53 00 00 00 00 00 09");
    const Bytes type10 = StatusBytes("53 01 02 03 04 05 0A");
    const Bytes inner = StatusBytes("53 11 22 33 44 55 02");
    Bytes badLast = type0;
    // Flipping the check byte stops the eight bytes from XORing to zero, so the whole candidate is
    // released as data.
    badLast[7] ^= 0xFF;
    // Type 9 still forms a packet and type 10 is plain data, so 9 is the highest type accepted; in
    // "trailing S held" the 58 is released and 53 41 42 are kept, giving 3.
    const ParseRow rows[] = {
        {"packet then AB", Cat({type0, HexBytes("41 42")}), HexBytes("41 42"), {type0}, 0},
        {"plain text", HexBytes("58 59 5A"), HexBytes("58 59 5A"), {}, 0},
        {"trailing S held", HexBytes("58 53 41 42"), HexBytes("58"), {}, 3},
        {"S and seven more released", HexBytes("41 53 42 43 44 45 46 47 48"), HexBytes("41 53 42 43 44 45 46 47 48"),
         {}, 0},
        {"type 9 is a packet", type9, {}, {type9}, 0},
        {"type 10 is data", type10, type10, {}, 0},
        {"bad last byte", badLast, badLast, {}, 0},
        // The bad packet's second 'S' starts the next search: only 53 01 are released.
        {"resync to inner S", Cat({HexBytes("53 01"), inner}), HexBytes("53 01"), {inner}, 0},
        {"two packets back to back", Cat({type0, inner}), {}, {type0, inner}, 0},
        {"S S then packet", Cat({HexBytes("53"), type0}), HexBytes("53"), {type0}, 0},
    };
    for (const ParseRow& row : rows) {
        // Each row runs whole, byte by byte and in 3-byte pieces.
        for (size_t piece : {size_t(0), size_t(1), size_t(3)}) {
            ParseOutput out = Parse(row.stream, piece);
            SCOPED_TRACE(std::string(row.name) + " piece " + std::to_string(piece) + " in " + ToHex(row.stream));
            EXPECT_EQ(ToHex(out.data), ToHex(row.data));
            ASSERT_EQ(out.packets.size(), row.packets.size());
            for (size_t i = 0; i < row.packets.size(); ++i)
                EXPECT_EQ(ToHex(out.packets[i]), ToHex(row.packets[i]));
            EXPECT_EQ(out.held, row.held);
        }
    }
}

TEST(StatusPacketParse, HeldBytesReleasedInOrderWhenNoPacketForms)
{
    // "AS" then six more bytes: nothing comes out until the eighth byte after 'S'.
    StatusPacketParser parser;
    const Bytes text = HexBytes("41 53 31 32 33 34 35 36 37");
    Bytes data;
    for (size_t i = 0; i < text.size(); ++i) {
        StatusPacket p;
        unsigned char released[kStatusPacketSize];
        int n = 0;
        EXPECT_FALSE(ParseStatusPacket(parser, text[i], &p, released, &n));
        data.insert(data.end(), released, released + n);
        // For bytes 1 to 7 only 41 is out; byte 8 completes eight bytes after the 'S', they fail
        // the check and all are released together.
        if (i >= 1 && i < 8) {
            EXPECT_EQ(ToHex(data), "41") << "after byte " << i;
        }
    }
    EXPECT_EQ(ToHex(data), ToHex(text));
}

// In the 17-byte buffer, bytes 0..7 (53 53 and six zeros) would XOR to zero, yet the search starts
// after the first byte: at 1 the eight bytes XOR to 0x53, and the valid packet at 9 is moved to
// the front with 8 bytes left.
TEST(StatusPacketResync, FirstQualifyingS)
{
    // A later 'S' with eight bytes behind it qualifies only when those XOR to 0.
    Bytes valid = StatusBytes("53 01 02 03 04 05 00");
    Bytes buf = Cat({HexBytes("53 53 00 00 00 00 00 00 00"), valid});
    EXPECT_EQ(ResyncStatusPacket(buf.data(), int(buf.size())), 8);
    EXPECT_EQ(ToHex(Bytes(buf.begin(), buf.begin() + 8)), ToHex(valid));
    // No further 'S' follows the first, so nothing is kept and 0 is returned.
    Bytes none = HexBytes("53 41 42 43");
    EXPECT_EQ(ResyncStatusPacket(none.data(), 4), 0);
}

struct ApplyRow {
    const char* packet; // first seven bytes
    StatusEvent event;
    PrinterStatusBlock expect;
};

// Builds an expected block from named fields; an unknown name fails the test so a misspelt row
// cannot pass silently.
PrinterStatusBlock Block(std::initializer_list<std::pair<const char*, uint64_t>> fields)
{
    PrinterStatusBlock b;
    for (auto& f : fields) {
        std::string k = f.first;
        if (k == "info") b.infoBits = f.second;
        else if (k == "error") b.errorBits = f.second;
        else if (k == "value") b.statusValue = uint16_t(f.second);
        else if (k == "statusTime") b.statusTimeMs = f.second;
        else if (k == "answer") b.handshakeAnswer = int32_t(f.second);
        else if (k == "dots") b.dotsPerMm = uint8_t(f.second);
        else if (k == "res1") b.resolution1 = uint8_t(f.second);
        else if (k == "res2") b.resolution2 = uint8_t(f.second);
        else if (k == "resTime") b.resolutionTimeMs = f.second;
        else if (k == "serial") b.resolutionSerial = uint32_t(f.second);
        else if (k == "printed") b.printedCount = uint32_t(f.second);
        else if (k == "printedTime") b.printedTimeMs = f.second;
        else if (k == "received") b.receivedCount = uint32_t(f.second);
        else if (k == "receivedTime") b.receivedTimeMs = f.second;
        else if (k == "tear") b.tearAdjustDots = int8_t(f.second);
        else if (k == "print") b.printAdjustDots = int8_t(f.second);
        else if (k == "adjustTime") b.adjustTimeMs = f.second;
        else ADD_FAILURE() << "unknown field " << k;
    }
    return b;
}

// Fields are compared one by one so a failure names the field that differs.
void ExpectBlock(const PrinterStatusBlock& a, const PrinterStatusBlock& e)
{
    EXPECT_EQ(a.infoBits, e.infoBits);
    EXPECT_EQ(a.errorBits, e.errorBits);
    EXPECT_EQ(a.statusValue, e.statusValue);
    EXPECT_EQ(a.statusTimeMs, e.statusTimeMs);
    EXPECT_EQ(a.handshakeAnswer, e.handshakeAnswer);
    EXPECT_EQ(a.dotsPerMm, e.dotsPerMm);
    EXPECT_EQ(a.resolution1, e.resolution1);
    EXPECT_EQ(a.resolution2, e.resolution2);
    EXPECT_EQ(a.resolutionTimeMs, e.resolutionTimeMs);
    EXPECT_EQ(a.resolutionSerial, e.resolutionSerial);
    EXPECT_EQ(a.printedCount, e.printedCount);
    EXPECT_EQ(a.printedTimeMs, e.printedTimeMs);
    EXPECT_EQ(a.receivedCount, e.receivedCount);
    EXPECT_EQ(a.receivedTimeMs, e.receivedTimeMs);
    EXPECT_EQ(a.tearAdjustDots, e.tearAdjustDots);
    EXPECT_EQ(a.printAdjustDots, e.printAdjustDots);
    EXPECT_EQ(a.adjustTimeMs, e.adjustTimeMs);
}

TEST(StatusPacketApply, EachTypeOnAFreshBlock)
{
    const uint64_t now = 1234;
    const ApplyRow rows[] = {
        {"53 01 02 03 04 05 00", StatusEvent::Status, Block({{"info", 0x02}, {"error", 0x03}, {"value", 0x0405},
                                                              {"statusTime", now}})},
        {"53 12 34 08 C8 64 01", StatusEvent::None, Block({{"answer", 0x1234}, {"dots", 8}, {"res1", 0xC8},
                                                            {"res2", 0x64}, {"resTime", now}, {"serial", 1}})},
        // Printed count least significant byte first, received count most significant first.
        {"53 10 27 00 00 FF 02", StatusEvent::Printed, Block({{"printed", 10000}, {"printedTime", now}})},
        {"53 00 00 27 10 FF 03", StatusEvent::Received, Block({{"received", 10000}, {"receivedTime", now}})},
        {"53 F0 0C 00 00 00 04", StatusEvent::None, Block({{"tear", uint64_t(-16)}, {"print", 12},
                                                            {"adjustTime", now}})},
        {"53 AA BB 00 00 00 06", StatusEvent::Status, Block({{"error", 0xAABB00}, {"statusTime", now}})},
        {"53 01 02 03 04 05 05", StatusEvent::None, Block({})},
        {"53 01 02 03 04 05 07", StatusEvent::None, Block({})},
        {"53 01 02 03 04 05 09", StatusEvent::None, Block({})},
    };
    for (const ApplyRow& row : rows) {
        SCOPED_TRACE(row.packet);
        StatusPacket p;
        Bytes b = StatusBytes(row.packet);
        std::copy(b.begin(), b.end(), p.bytes);
        PrinterStatusBlock block;
        EXPECT_EQ(ApplyStatusPacket(block, p, now), row.event);
        ExpectBlock(block, row.expect);
    }
}

// Type 6 sets the upper error bytes and type 0 the low byte: 0xAABB00 with 22 from type 0 gives
// 0xAABB22, and applying type 6 again keeps that 22 while still updating the status time to 3.
TEST(StatusPacketApply, ErrorWordsKeepTheOtherType)
{
    PrinterStatusBlock block;
    StatusPacket t6, t0;
    Bytes b6 = StatusBytes("53 AA BB 00 00 00 06"), b0 = StatusBytes("53 00 11 22 00 02 00");
    std::copy(b6.begin(), b6.end(), t6.bytes);
    std::copy(b0.begin(), b0.end(), t0.bytes);
    ApplyStatusPacket(block, t6, 1);
    ApplyStatusPacket(block, t0, 2);
    EXPECT_EQ(block.errorBits, 0xAABB22u);
    EXPECT_EQ(block.infoBits, 0x11u);
    ApplyStatusPacket(block, t6, 3);
    EXPECT_EQ(block.errorBits, 0xAABB22u);
    EXPECT_EQ(block.statusTimeMs, 3u);
}

} // namespace
