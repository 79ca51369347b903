// Protocol frames: exact request bytes, and the handle's parser with its checks
// and resynchronisation.
#include "hexbytes.h"
#include "packetbytes.h"
#include "protopackage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row pairs a ProtoBytes build with its exact wire bytes: 03, the command byte, the
// sub-command and parameter little-endian, two length bytes, a header check, a data check, then
// the data. The rows bear out that the header check is the XOR of the ten bytes before it
// (03^FF^3F^56 = 95 in the fourth row) and the data check the XOR of the data (01^02^04 = 07, 00
// with none).
TEST(ProtoPackageBuild, ExactRequests)
{
    struct Row {
        Bytes built;
        const char* hex;
    } rows[] = {
        {ProtoBytes(0xFF, 32, 0, TextBytes("DEVICE??")), "03 FF 20 00 00 00 00 00 08 00 D4 18 44 45 56 49 43 45 3F 3F"},
        {ProtoBytes(0xFF, 47, 0, {}), "03 FF 2F 00 00 00 00 00 00 00 D3 00"},
        {ProtoBytes(0xFF, 47, 0xFFFFFFFF, {}), "03 FF 2F 00 FF FF FF FF 00 00 D3 00"},
        {ProtoBytes(0xFF, 63, 'V', {}), "03 FF 3F 00 56 00 00 00 00 00 95 00"},
        {ProtoBytes(0xFE, 0x1234, 0x0A0B0C0D, HexBytes("01 02 04")), "03 FE 34 12 0D 0C 0B 0A 03 00 D8 07 01 02 04"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ToHex(r.built), r.hex);
}

struct Parsed {
    uint16_t sub;
    uint32_t param;
    Bytes data;
};

// Feeds the stream one byte at a time, and after each completed frame takes the package out and
// resets the parser so the next frame starts fresh; a frame still incomplete at the end is never
// reported.
std::vector<Parsed> ParseAll(const Bytes& stream, bool headerCheck = true, bool dataCheck = true)
{
    std::vector<Parsed> out;
    ProtoPackageParser parser;
    parser.headerCheck = headerCheck;
    parser.dataCheck = dataCheck;
    for (unsigned char c : stream) {
        if (ParseProtoPackage(parser, c)) {
            ReceivedPackage r = ReceivedPackage::FromParser(parser);
            out.push_back({r.subCommand, r.parameter, r.data});
            parser.Reset();
        }
    }
    return out;
}

// One "sub/param:[data] " entry per package, trailing space included, so each row's expectation is
// a single string compare.
std::string Describe(const std::vector<Parsed>& list)
{
    std::string s;
    for (const Parsed& p : list)
        s += std::to_string(p.sub) + "/" + std::to_string(p.param) + ":[" + ToHex(p.data) + "] ";
    return s;
}

TEST(ProtoPackageParse, Table)
{
    const Bytes info = ProtoBytes(0xFE, 32, 0, TextBytes("V1.23"));
    const Bytes ack = ProtoBytes(0xFE, 46, 256, {});
    Bytes badHeader = info;
    // Offset 10 is the header check byte, so this frame's header fails its check.
    badHeader[10] ^= 0x40;
    Bytes badData = info;
    // Offset 11 is the data check byte: the header still checks but the data does not, and the
    // whole frame is dropped.
    badData[11] ^= 0x01;
    // 03 11 22 and then a real frame: the first twelve bytes fail the check and the
    // parser must pick up the 0x03 at position 3.
    const Bytes shifted = Cat({HexBytes("03 11 22"), ack});
    struct Row {
        const char* name;
        Bytes stream;
        bool headerCheck, dataCheck;
        const char* expect;
    } rows[] = {
        {"one frame", info, true, true, "32/0:[56 31 2E 32 33] "},
        {"stray bytes first", Cat({HexBytes("41 00 FF"), info}), true, true, "32/0:[56 31 2E 32 33] "},
        {"empty data", ack, true, true, "46/256:[] "},
        {"two frames", Cat({ack, info}), true, true, "46/256:[] 32/0:[56 31 2E 32 33] "},
        {"bad header then good", Cat({badHeader, ack}), true, true, "46/256:[] "},
        {"resync inside header", shifted, true, true, "46/256:[] "},
        {"bad data dropped whole", Cat({badData, ack}), true, true, "46/256:[] "},
        {"checks off take bad frames", Cat({badHeader, badData}), false, false,
         "32/0:[56 31 2E 32 33] 32/0:[56 31 2E 32 33] "},
        {"truncated frame", Bytes(info.begin(), info.end() - 1), true, true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + ToHex(r.stream));
        EXPECT_EQ(Describe(ParseAll(r.stream, r.headerCheck, r.dataCheck)), r.expect);
    }
}

TEST(ProtoPackageParse, ResyncKeepsAHeaderThatChecks)
{
    ProtoPackageParser parser;
    // Position 1 holds 0x03 and the eleven bytes from there form a header that
    // checks: it becomes the new start.
    Bytes good = ProtoBytes(0xFF, 5, 7, {});
    // Twelve bytes, a leading 03 and then the first eleven bytes of a good frame, so only the
    // window starting at position 1 can check.
    Bytes header = Cat({HexBytes("03"), Bytes(good.begin(), good.begin() + 11)});
    std::copy(header.begin(), header.end(), parser.header);
    // Twelve held bytes is a full header, the state the parser is in when a header fails its
    // check.
    parser.headerCount = 12;
    ResyncProtoHeader(parser);
    // The eleven bytes from position 1 stay; their twelfth, the data check, has not come yet.
    EXPECT_EQ(parser.headerCount, 11);
    // Without a 0x03 anywhere after the start the header empties.
    Bytes none = HexBytes("03 01 02 04 05 06 07 08 09 0A 0B 0C");
    std::copy(none.begin(), none.end(), parser.header);
    parser.headerCount = 12;
    ResyncProtoHeader(parser);
    EXPECT_EQ(parser.headerCount, 0);
}

TEST(ProtoPackageParse, LargestPackage)
{
    // 65535 is the most the two length bytes hold; the i*7+3 pattern wraps mod 256, so a byte out
    // of place shows up.
    Bytes data(65535);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + 3);
    // Parameter 0x10000 is nonzero only in its third byte.
    std::vector<Parsed> out = ParseAll(ProtoBytes(0xFF, 44, 0x10000, data));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].data, data);
}

} // namespace
