/*
 * Builds and checks the byte layouts of discovery and configuration datagrams. A configuration
 * request starts with a six-letter tag, a four-byte command and a big-endian payload length. An
 * answer matches a request when it has the reply tag, the same four command bytes, the expected
 * payload length, a total length of payload plus 14, and the same MAC. Discovery answers are
 * recognised only by tag and exact length.
 */
#include "netdatagrams.h"

#include "hexdigit.h"

#include <cstdio>
#include <cstring>

namespace {
void Append(Datagram& d, const char* text) { d.insert(d.end(), text, text + std::strlen(text)); }
void Append(Datagram& d, std::initializer_list<unsigned char> bytes) { d.insert(d.end(), bytes); }
void Append(Datagram& d, const unsigned char* bytes, size_t n) { d.insert(d.end(), bytes, bytes + n); }

void AppendHeader(Datagram& d, std::initializer_list<unsigned char> command, uint32_t payloadLength)
{
    // The header is 14 bytes: 6 of tag, 4 of command and 4 of length, which is why the fields
    // after it start at offset 14.
    Append(d, "EPSONS");
    Append(d, command);
    Append(d, {uint8_t(payloadLength >> 24), uint8_t(payloadLength >> 16), uint8_t(payloadLength >> 8),
               uint8_t(payloadLength)});
}

uint32_t BigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::string FormatMac(const unsigned char* m)
{
    char text[18];
    // 18 bytes hold the 17 characters and the NUL.
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    return text;
}
} // namespace

bool ParseMacText(const char* text, unsigned char mac[6])
{
    // 17 characters are six two-digit groups and five separators.
    if (!text || std::strlen(text) != 17)
        return false;
    for (int g = 0; g < 6; ++g) {
        // Group g starts at g*3. For example, "0A-1B-..." gives hi=0 and lo=10, so mac[0]=0x0A.
        int hi = HexDigit(text[g * 3]), lo = HexDigit(text[g * 3 + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // The separator may be any character but a hex digit.
        if (g < 5 && HexDigit(text[g * 3 + 2]) >= 0)
            return false;
        mac[g] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

bool ParseIPv4Text(const char* text, unsigned char addr[4])
{
    if (!text || std::strlen(text) > 15)
        return false;
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        int value = 0, digits = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            ++p;
            // A fourth digit fails even when leading zeros keep the value small: "0001" is
            // refused, while "001" passes as 1.
            if (++digits > 3)
                return false;
        }
        if (digits == 0 || value > 255)
            return false;
        addr[part] = static_cast<unsigned char>(value);
        if (part < 3) {
            if (*p != '.')
                return false;
            ++p;
        }
    }
    // Anything after the fourth part, such as a fifth group or a blank, fails.
    return *p == 0;
}

std::string FormatIPv4(uint32_t a)
{
    // The bytes are read in memory order, so a network-order address prints its first octet first
    // on any host.
    const auto* b = reinterpret_cast<const unsigned char*>(&a);
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return text;
}

Datagram BuildDiscoveryQueryA()
{
    Datagram d;
    Append(d, "EPSONQ");
    Append(d, {0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
    return d;
}

Datagram BuildDiscoveryQueryB()
{
    Datagram d;
    Append(d, "STR_BCAST");
    Append(d, {0, 0, 0, 0, 0, 0, 0});
    Append(d, "RQ1.0.0");
    Append(d, {0x00, 0x00, 0x1C, 0x64, 0x31});
    return d;
}

bool ParseDiscoveryAnswer(const unsigned char* data, int length, uint32_t sender, DiscoveryAnswer* out)
{
    if (!data || !out)
        return false;
    // The name starts at offset 56 and ends at the first NUL or at the datagram end, at most 128
    // bytes.
    if (length == 184 && std::memcmp(data, "EPSONq", 6) == 0) {
        out->mac = FormatMac(data + 14);
        const char* name = reinterpret_cast<const char*>(data + 56);
        out->name.assign(name, strnlen(name, size_t(length - 56)));
        if (out->name.empty())
            out->name = FormatIPv4(sender);
        return true;
    }
    // This form carries no name, so the sender's address stands in for it.
    if (length == 302 && std::memcmp(data, "STR_BCAST", 9) == 0) {
        out->mac = FormatMac(data + 78);
        out->name = FormatIPv4(sender);
        return true;
    }
    return false;
}

Datagram BuildConfirmDatagram(const char* macText)
{
    unsigned char mac[6];
    if (!ParseMacText(macText, mac))
        return {};
    Datagram d;
    // Payload 11 is 6 MAC bytes plus 5 fixed bytes, making a 25-byte datagram.
    AppendHeader(d, {0x00, 0x00, 0x01, 0x00}, 11);
    Append(d, mac, 6);
    Append(d, {0x01, 0x00, 0x12, 0x00, 0x00});
    return d;
}

Datagram BuildConfigIPDatagram(const char* macText, int flag, const char* ip, const char* mask, const char* gateway)
{
    unsigned char mac[6], a[4], m[4], g[4];
    if (!ParseMacText(macText, mac) || !ParseIPv4Text(ip, a) || !ParseIPv4Text(mask, m) || !ParseIPv4Text(gateway, g))
        return {};
    Datagram d;
    // Payload 21 is 1 byte, 6 MAC bytes, 2 flag bytes and three 4-byte addresses, making a 35-byte
    // datagram.
    AppendHeader(d, {0x00, 0x00, 0x00, 0x10}, 21);
    Append(d, {0x01});
    Append(d, mac, 6);
    if (flag)
        Append(d, {0x00, 0x0C});
    else
        Append(d, {0x80, 0x08});
    Append(d, a, 4);
    Append(d, m, 4);
    Append(d, g, 4);
    return d;
}

Datagram BuildConfigNameDatagram(const char* macText, const char* name)
{
    unsigned char mac[6];
    if (!ParseMacText(macText, mac))
        return {};
    Datagram d;
    // Payload 134 is 6 MAC bytes plus 128 name bytes. At most 127 name bytes are copied, so the
    // field always ends in a NUL.
    AppendHeader(d, {0x03, 0x00, 0x00, 0x00}, 134);
    Append(d, mac, 6);
    unsigned char field[128] = {};
    if (name)
        std::memcpy(field, name, strnlen(name, 127));
    Append(d, field, sizeof field);
    return d;
}

bool MatchesConfigAnswer(ConfigKind kind, const Datagram& sent, const unsigned char* reply, int length)
{
    // sent.size() < 21 guards the MAC reads from the sent datagram, which end at byte 20, or 21
    // for IP settings. The later length check keeps the reply's MAC inside the reply.
    if (!reply || length < 14 || sent.size() < 21)
        return false;
    if (std::memcmp(reply, "EPSONs", 6) != 0 || std::memcmp(reply + 6, sent.data() + 6, 4) != 0)
        return false;
    // An IP settings answer carries 23 payload bytes, two more than the request's 21. The other
    // kinds expect the request's own payload length.
    uint32_t expected = kind == ConfigKind::Confirm ? 11u : kind == ConfigKind::IPSettings ? 23u : 134u;
    uint32_t payload = BigEndian32(reply + 10);
    if (payload != expected || uint32_t(length) != payload + 14u)
        return false;
    // In the IP settings request one byte comes before the MAC, so it sits at offset 15.
    int macAt = kind == ConfigKind::IPSettings ? 15 : 14;
    return std::memcmp(reply + macAt, sent.data() + macAt, 6) == 0;
}
