#pragma once
// The framed request/reply packets: a 12-byte header (0x03, command, 16-bit
// sub-command, 32-bit parameter, 16-bit length, header XOR, data XOR) and the
// data, all little-endian; the byte-wise parser the receive path runs for every
// handle; the received-package record.
#include <cstdint>
#include <vector>

constexpr unsigned char kProtoStart = 0x03;
constexpr int kProtoHeaderSize = 12;
constexpr unsigned kProtoMaxData = 65535;

// Command byte of every request we send, and of the printer's replies to the tool.
enum ProtoCommand : uint8_t {
    kProtoCommandRequest = 0xFF,
    kProtoCommandReply = 0xFE,
};

// One frame, as built for sending.
struct ProtoPackage {
    uint8_t command = kProtoCommandRequest;
    uint16_t subCommand = 0;
    uint32_t parameter = 0;
    std::vector<unsigned char> data;
};

// Writes the 12 + n frame bytes into out (room for 12 + n) and returns 12 + n.
int BuildProtoPackage(uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                      const unsigned char* data, unsigned char* out);
std::vector<unsigned char> BuildProtoPackage(const ProtoPackage& package);

// XOR of the ten header bytes before the header check.
unsigned char ProtoHeaderCheck(const unsigned char* header);

struct ProtoPackageParser {
    ProtoPackageParser();

    unsigned char header[kProtoHeaderSize] = {};
    int headerCount = 0;
    std::vector<unsigned char> data; // 65536 bytes, taken by the first package with data
    int dataCount = 0;
    bool headerCheck = true;
    bool dataCheck = true;

    uint8_t Command() const { return header[1]; }
    uint16_t SubCommand() const { return uint16_t(header[2] | header[3] << 8); }
    uint32_t Parameter() const
    {
        return uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 |
               uint32_t(header[7]) << 24;
    }
    uint16_t DataLength() const { return uint16_t(header[8] | header[9] << 8); }
    // Empties the header; the check flags stay.
    void Reset();
};

// Feeds one byte; true when it completed a package, which then stays in the
// parser's buffers until Reset (a byte fed after completion starts afresh).
bool ParseProtoPackage(ProtoPackageParser& parser, unsigned char c);

// Stores the leading bytes that go on with the package being read without
// completing its header or its data, as ParseProtoPackage would one by one, and
// returns how many it took: 0 outside a package and for the bytes that complete a
// header or a package, which ParseProtoPackage checks.
int FeedProtoRun(ProtoPackageParser& parser, const unsigned char* data, int n);

// After a header that failed its check: keeps the header from the next 0x03 that
// can start a valid header, or empties it.
void ResyncProtoHeader(ProtoPackageParser& parser);

// A completed received package; the command byte is not kept.
struct ReceivedPackage {
    uint16_t subCommand = 0;
    uint32_t parameter = 0;
    std::vector<unsigned char> data;

    int32_t DataLength() const { return int32_t(data.size()); }
    void Clear()
    {
        subCommand = 0;
        parameter = 0;
        data.clear();
        data.shrink_to_fit();
    }
    static ReceivedPackage FromParser(const ProtoPackageParser& parser);
};
