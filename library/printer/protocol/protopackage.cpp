/*
 * Builds and parses the protocol frame. Its 12-byte header holds the start byte, command, 16-bit
 * sub-command, 32-bit parameter and 16-bit data length, all little-endian, then an XOR check of
 * the first ten bytes and an XOR check of the data, with the data after it. The sending side
 * writes a frame in one call. The receiving side feeds ProtoPackageParser byte by byte with
 * ParseProtoPackage, may copy long runs with FeedProtoRun in between, and on true takes the
 * package out with ReceivedPackage::FromParser before the next byte starts a new one.
 */
#include "protopackage.h"

#include "xorcheck.h"

#include <cstring>
#include <new>

// The check covers bytes 0 to 9 and is stored in byte 10.
unsigned char ProtoHeaderCheck(const unsigned char* header) { return XorOf(header, 10); }

int BuildProtoPackage(uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                      const unsigned char* data, unsigned char* out)
{
    // out must hold kProtoHeaderSize + n bytes. Multibyte fields go low byte first: parameter
    // 0x00012345 is written as 45 23 01 00 in bytes 4 to 7.
    out[0] = kProtoStart;
    out[1] = command;
    out[2] = uint8_t(subCommand);
    out[3] = uint8_t(subCommand >> 8);
    out[4] = uint8_t(parameter);
    out[5] = uint8_t(parameter >> 8);
    out[6] = uint8_t(parameter >> 16);
    out[7] = uint8_t(parameter >> 24);
    out[8] = uint8_t(n);
    out[9] = uint8_t(n >> 8);
    out[10] = ProtoHeaderCheck(out);
    // With n set but no data the payload is zero-filled, and its check is 0, which matches the XOR
    // of zeros.
    out[11] = (n && data) ? XorOf(data, n) : 0;
    if (n && data)
        std::memcpy(out + kProtoHeaderSize, data, n);
    else if (n)
        std::memset(out + kProtoHeaderSize, 0, n);
    return kProtoHeaderSize + n;
}

std::vector<unsigned char> BuildProtoPackage(const ProtoPackage& p)
{
    // Data past kProtoMaxData is dropped, not split into further packages.
    uint16_t n = p.data.size() > kProtoMaxData ? uint16_t(kProtoMaxData) : uint16_t(p.data.size());
    std::vector<unsigned char> out(kProtoHeaderSize + n);
    BuildProtoPackage(p.command, p.subCommand, p.parameter, n, p.data.data(), out.data());
    return out;
}

ProtoPackageParser::ProtoPackageParser() = default;

void ProtoPackageParser::Reset()
{
    headerCount = 0;
    dataCount = 0;
}

// Called when a complete header fails its check. It looks for a later start byte among the bytes
// read and keeps them from there as a new partial header. A candidate with all 11 bytes present is
// kept only when their XOR is zero, which means its check byte matches bytes 0 to 9; fewer bytes
// cannot be judged yet. With no candidate, everything is dropped.
void ResyncProtoHeader(ProtoPackageParser& p)
{
    int n = p.headerCount;
    for (int i = 1; i < n; ++i) {
        if (p.header[i] != kProtoStart)
            continue;
        int rest = n - i;
        if (rest < 11 || XorOf(p.header + i, 11) == 0) {
            std::memmove(p.header, p.header + i, size_t(rest));
            p.headerCount = rest;
            return;
        }
    }
    p.headerCount = 0;
}

bool ParseProtoPackage(ProtoPackageParser& p, unsigned char c)
{
    // A finished package stays in the parser after true so the caller can read it; the byte after
    // it starts over.
    if (p.headerCount == kProtoHeaderSize && p.dataCount >= p.DataLength())
        p.Reset(); // the last package was not taken out
    // While idle, every byte other than the start byte is dropped.
    if (p.headerCount == 0) {
        if (c == kProtoStart)
            p.header[p.headerCount++] = c;
        return false;
    }
    if (p.headerCount < kProtoHeaderSize) {
        p.header[p.headerCount++] = c;
        if (p.headerCount < kProtoHeaderSize)
            return false;
        p.dataCount = 0;
        // headerCheck and dataCheck let either check be turned off; a failed header check rescans
        // for a start byte instead of dropping all bytes.
        if (p.headerCheck && ProtoHeaderCheck(p.header) != p.header[10]) {
            ResyncProtoHeader(p);
            return false;
        }
        // The buffer is sized once to the largest payload plus one, so later packages reuse it
        // without allocating.
        if (p.DataLength() > 0 && p.data.size() < kProtoMaxData + 1) {
            try {
                p.data.resize(kProtoMaxData + 1);
            } catch (const std::bad_alloc&) {
                // No room for the data: the package is lost.
                p.Reset();
                return false;
            }
        }
        // A package without data is complete as soon as its header is.
        return p.DataLength() == 0;
    }
    p.data[size_t(p.dataCount++)] = c;
    if (p.dataCount < p.DataLength())
        return false;
    // A data check failure drops the whole package; unlike a bad header, its bytes are not
    // rescanned for a start byte.
    if (!p.dataCheck || XorOf(p.data.data(), size_t(p.dataCount)) == p.header[11])
        return true;
    p.Reset();
    return false;
}

// Copies a run of bytes into the current part, stopping one byte short of completing it, so the
// final header or data byte still goes through ParseProtoPackage and its checks. Returns 0 while
// idle, since the start byte must be found byte by byte, and 0 once a package is complete.
int FeedProtoRun(ProtoPackageParser& p, const unsigned char* data, int n)
{
    if (p.headerCount == 0 || n <= 0)
        return 0;
    const bool inHeader = p.headerCount < kProtoHeaderSize;
    // For example, headerCount 3 leaves room for 12 - 1 - 3 = 8 bytes; a 300-byte payload with
    // nothing yet read leaves 299.
    int room = inHeader ? kProtoHeaderSize - 1 - p.headerCount : int(p.DataLength()) - p.dataCount - 1;
    if (room <= 0)
        return 0;
    int take = n < room ? n : room;
    if (inHeader) {
        std::memcpy(p.header + p.headerCount, data, size_t(take));
        p.headerCount += take;
    } else {
        std::memcpy(p.data.data() + p.dataCount, data, size_t(take));
        p.dataCount += take;
    }
    return take;
}

ReceivedPackage ReceivedPackage::FromParser(const ProtoPackageParser& parser)
{
    ReceivedPackage r;
    r.subCommand = parser.SubCommand();
    r.parameter = parser.Parameter();
    // Only dataCount bytes are copied, not the whole buffer of kProtoMaxData + 1.
    r.data.assign(parser.data.begin(), parser.data.begin() + parser.dataCount);
    return r;
}
