// Discovery and configuration datagrams, text forms and the AirKiss length sequence.
#include "airkiss.h"
#include "hexbytes.h"
#include "netdatagrams.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each row pairs a text with whether ParseMacText accepts it and, if so, the six bytes it must
// give. Hyphens and colons both separate groups, and hex digits of either case give the same byte.
// Five or seven groups, a one- or three-digit group, a non-hex digit, no separators or an empty
// text are refused.
TEST(NetText, MacForms)
{
    struct Row {
        const char* text;
        bool ok;
        const char* bytes;
    } rows[] = {
        {"00-11-22-33-44-55", true, "00 11 22 33 44 55"},
        {"aa:BB:cc:dd:ee:FF", true, "AA BB CC DD EE FF"},
        {"00-11-22-33-44", false, ""},
        {"00-11-22-33-44-55-66", false, ""},
        {"0-11-22-33-44-555", false, ""},
        {"00-11-22-33-44-5G", false, ""},
        {"001122334455aaaaa", false, ""},
        {"", false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        unsigned char mac[6];
        // ASSERT ends the test on a mismatch, so mac, never initialised here, is only read after a
        // parse the row expects to succeed.
        ASSERT_EQ(ParseMacText(r.text, mac), r.ok);
        if (r.ok) {
            EXPECT_EQ(ToHex(mac, 6), r.bytes);
        }
    }
    unsigned char mac[6];
    // A null text is refused like the empty one.
    EXPECT_FALSE(ParseMacText(nullptr, mac));
}

TEST(NetText, IPv4Forms)
{
    struct Row {
        const char* text;
        bool ok;
    } rows[] = {
        {"192.168.1.100", true}, {"0.0.0.0", true},     {"255.255.255.255", true}, {"256.1.1.1", false},
        {"1.2.3", false},        {"1.2.3.4.5", false},  {"01.002.3.4", true},      {"1.2.3.0004", false},
        {"a.b.c.d", false},      {"printer.lan", false}, {"1..2.3", false},        {" 1.2.3.4", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        unsigned char a[4];
        EXPECT_EQ(ParseIPv4Text(r.text, a), r.ok);
    }
}

TEST(NetDatagrams, Queries)
{
    // Both queries take no arguments, so each whole fixed byte string is compared.
    EXPECT_EQ(ToHex(BuildDiscoveryQueryA()), "45 50 53 4F 4E 51 03 00 00 01 00 00 00 00");
    EXPECT_EQ(ToHex(BuildDiscoveryQueryB()),
              "53 54 52 5F 42 43 41 53 54 00 00 00 00 00 00 00 52 51 31 2E 30 2E 30 00 00 1C 64 31");
}

TEST(NetDatagrams, Configuration)
{
    // In all three built datagrams byte 13 equals the number of bytes after it: 25 - 14 = 11
    // (0x0B) here, 35 - 14 = 21 (0x15) for IP settings and 148 - 14 = 134 (0x86) for the name. The
    // six MAC bytes sit at 14 to 19 here and in the name datagram, and at 15 to 20 in the IP one.
    EXPECT_EQ(ToHex(BuildConfirmDatagram("00-11-22-33-44-55")),
              "45 50 53 4F 4E 53 00 00 01 00 00 00 00 0B 00 11 22 33 44 55 01 00 12 00 00");
    EXPECT_EQ(ToHex(BuildConfigIPDatagram("00-11-22-33-44-55", 1, "192.168.1.100", "255.255.255.0", "192.168.1.1")),
              "45 50 53 4F 4E 53 00 00 00 10 00 00 00 15 01 00 11 22 33 44 55 00 0C C0 A8 01 64 FF FF FF 00 C0 A8 01 01");
    // Mode 0 turns bytes 21 and 22 into 80 08 but keeps the 35-byte length.
    Datagram dhcp = BuildConfigIPDatagram("00-11-22-33-44-55", 0, "0.0.0.0", "0.0.0.0", "0.0.0.0");
    ASSERT_EQ(dhcp.size(), 35u);
    EXPECT_EQ(dhcp[21], 0x80);
    EXPECT_EQ(dhcp[22], 0x08);

    std::string longName(200, 'N');
    Datagram name = BuildConfigNameDatagram("00-11-22-33-44-55", longName.c_str());
    // A 200-character name is cut to fit 148 bytes: 20 bytes of header and MAC, 127 name bytes at
    // 20 to 146 and a NUL at 147.
    ASSERT_EQ(name.size(), 148u);
    EXPECT_EQ(ToHex(Bytes(name.begin(), name.begin() + 20)),
              "45 50 53 4F 4E 53 03 00 00 00 00 00 00 86 00 11 22 33 44 55");
    for (size_t i = 20; i < 147; ++i)
        ASSERT_EQ(name[i], 'N') << i;
    EXPECT_EQ(name[147], 0);

    // A short MAC, an octet over 255 or a null mask each give an empty datagram, not a partial
    // one.
    EXPECT_TRUE(BuildConfirmDatagram("00-11-22-33-44").empty());
    EXPECT_TRUE(BuildConfigIPDatagram("00-11-22-33-44-55", 1, "300.1.1.1", "255.0.0.0", "1.1.1.1").empty());
    EXPECT_TRUE(BuildConfigIPDatagram("00-11-22-33-44-55", 1, "1.1.1.1", nullptr, "1.1.1.1").empty());
}

// Builds a zero-filled reply of the given length. The head text goes at offset 0 without its NUL,
// a fixed MAC at macAt, and the name at offset 56 only if it is non-null, so a null name leaves
// that field empty.
Datagram Answer(const char* head, int length, int macAt, const char* name)
{
    Datagram d(size_t(length), 0);
    std::memcpy(d.data(), head, std::strlen(head));
    const unsigned char mac[] = {0xAC, 0x23, 0x3F, 0x01, 0x02, 0x0F};
    std::memcpy(d.data() + macAt, mac, 6);
    if (name)
        std::memcpy(d.data() + 56, name, std::strlen(name));
    return d;
}

// The short head is accepted only at exactly 184 bytes, in its exact case, with the MAC at 14. The
// longer head is accepted only at 302 bytes, with the MAC at 78. One byte short or long is
// refused.
TEST(NetDatagrams, DiscoveryAnswers)
{
    // The rows with an empty name field expect this sender back, in dotted form, as the name.
    uint32_t sender = inet_addr("192.0.2.7");
    struct Row {
        Datagram d;
        bool ok;
        const char* name;
    } rows[] = {
        {Answer("EPSONq", 184, 14, "Kitchen"), true, "Kitchen"},
        {Answer("EPSONq", 184, 14, nullptr), true, "192.0.2.7"},
        {Answer("EPSONq", 183, 14, "Kitchen"), false, ""},
        {Answer("EPSONq", 185, 14, "Kitchen"), false, ""},
        {Answer("EPSONQ", 184, 14, "Kitchen"), false, ""},
        {Answer("STR_BCAST", 302, 78, nullptr), true, "192.0.2.7"},
        {Answer("STR_BCAST", 301, 78, nullptr), false, ""},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE(i);
        DiscoveryAnswer a;
        ASSERT_EQ(ParseDiscoveryAnswer(rows[i].d.data(), int(rows[i].d.size()), sender, &a), rows[i].ok);
        if (rows[i].ok) {
            // The MAC comes back as upper-case hex joined by hyphens, whichever head carried it.
            EXPECT_EQ(a.mac, "AC-23-3F-01-02-0F");
            EXPECT_EQ(a.name, rows[i].name);
        }
    }
    // A name that fills the datagram to its end has no terminator.
    Datagram full = Answer("EPSONq", 184, 14, nullptr);
    // 56 + 128 = 184, so the name runs to the last byte and the parse must stop at the given
    // length, not at a NUL.
    std::memset(full.data() + 56, 'x', 128);
    DiscoveryAnswer a;
    ASSERT_TRUE(ParseDiscoveryAnswer(full.data(), 184, sender, &a));
    EXPECT_EQ(a.name, std::string(128, 'x'));
}

TEST(NetDatagrams, ConfigAnswerMatching)
{
    Datagram sent = BuildConfigIPDatagram("00-11-22-33-44-55", 1, "10.0.0.2", "255.0.0.0", "10.0.0.1");
    // The reply is 37 bytes, with byte 13 = 23 (37 - 14). It copies the request's bytes 6 to 9 and
    // its MAC at 15 to 20, so each case below differs from the match only where it changes
    // something.
    Datagram reply(37, 0);
    std::memcpy(reply.data(), "EPSONs", 6);
    std::memcpy(reply.data() + 6, sent.data() + 6, 4);
    reply[13] = 23;
    std::memcpy(reply.data() + 15, sent.data() + 15, 6);
    EXPECT_TRUE(MatchesConfigAnswer(ConfigKind::IPSettings, sent, reply.data(), int(reply.size())));
    Datagram wrongMac = reply;
    // Flipping one bit of the last MAC byte refuses the reply.
    wrongMac[20] ^= 1;
    EXPECT_FALSE(MatchesConfigAnswer(ConfigKind::IPSettings, sent, wrongMac.data(), int(wrongMac.size())));
    // A length of 36, one short of the reply, refuses it.
    EXPECT_FALSE(MatchesConfigAnswer(ConfigKind::IPSettings, sent, reply.data(), 36));
    Datagram upper = reply;
    // The sixth head byte must keep its lower case.
    upper[5] = 'S';
    EXPECT_FALSE(MatchesConfigAnswer(ConfigKind::IPSettings, sent, upper.data(), int(upper.size())));
    // The same reply does not match once the request is taken as a confirm.
    EXPECT_FALSE(MatchesConfigAnswer(ConfigKind::Confirm, sent, reply.data(), int(reply.size())));
}

TEST(Airkiss, Crc8Maxim)
{
    const char* check = "123456789";
    // The nine-digit check string gives 0xA1. A single zero byte gives 0, which the empty-password
    // case below relies on.
    EXPECT_EQ(Crc8Maxim(reinterpret_cast<const unsigned char*>(check), 9), 0xA1);
    unsigned char zero = 0;
    EXPECT_EQ(Crc8Maxim(&zero, 1), 0);
}

TEST(Airkiss, SequenceLayout)
{
    // SSID 3 and password 8 characters: L = 12.
    std::vector<uint32_t> s = AirkissEncode("abc", "password", 0x5A);
    // L = 3 + 8 + 1 = 12 bytes in three sequences of four. Each sequence puts two words, its CRC
    // and its index, before its bytes, and four opening words lead the field: 4 + 6 + 12 = 22.
    const size_t dataLen = 4 + 3 * 2 + 12;
    // 200 leading words, then 80, then the data field sent 30 times: 280 + 660 = 940.
    ASSERT_EQ(s.size(), 200u + 80u + 30u * dataLen);
    EXPECT_EQ((std::vector<uint32_t>(s.begin(), s.begin() + 4)), (std::vector<uint32_t>{1, 2, 3, 4}));
    uint8_t crc = Crc8Maxim(reinterpret_cast<const unsigned char*>("abc"), 3);
    // Word 200 is 8 while L's high half is 0, and word 201 is 0x10 with L's low half (0x1C for
    // 12). Words 202 and 203 split the SSID's CRC into halves under 0x20 and 0x30.
    EXPECT_EQ((std::vector<uint32_t>(s.begin() + 200, s.begin() + 204)),
              (std::vector<uint32_t>{8, 0x1C, 0x20u | (crc >> 4u), 0x30u | (crc & 0x0Fu)}));
    const uint32_t* d = s.data() + 280;
    unsigned char P = 8;
    uint8_t pc = Crc8Maxim(&P, 1);
    // The field opens with the password length in halves under 0x40 and 0x50 (8 gives 0x40, 0x58),
    // then the CRC of that one length byte in halves under 0x60 and 0x70.
    EXPECT_EQ(d[0], 0x40u);
    EXPECT_EQ(d[1], 0x58u);
    EXPECT_EQ(d[2], 0x60u | (pc >> 4u));
    EXPECT_EQ(d[3], 0x70u | (pc & 0x0Fu));
    unsigned char seq0[] = {0, 'p', 'a', 's', 's'};
    // A sequence starts with 0x80 plus the CRC of its index followed by its four bytes, then 0x80
    // plus the index, then each byte plus 0x100; sequence 0 holds "pass".
    EXPECT_EQ(d[4], 0x80u | Crc8Maxim(seq0, 5));
    EXPECT_EQ(d[5], 0x80u);
    EXPECT_EQ(d[6], 0x100u + 'p');
    // Sequence 2 holds the random byte and the SSID: 5A 'a' 'b' 'c'.
    EXPECT_EQ(d[4 + 12 + 1], 0x82u);
    EXPECT_EQ(d[4 + 12 + 2], 0x15Au);
    // The data field repeats unchanged.
    EXPECT_EQ(std::vector<uint32_t>(d, d + dataLen), std::vector<uint32_t>(d + dataLen, d + 2 * dataLen));
}

TEST(Airkiss, EmptyPasswordAndShortTail)
{
    std::vector<uint32_t> s = AirkissEncode("home-net", "", 0x11);  // L = 9: sequences of 4, 4, 1
    const size_t dataLen = 4 + 3 * 2 + 9;
    ASSERT_EQ(s.size(), 280u + 30u * dataLen);
    const uint32_t* d = s.data() + 280;
    // An empty password has length 0 and, as the zero-byte CRC test shows, CRC 0, so the four
    // opening words carry only their tags.
    EXPECT_EQ(d[0], 0x40u);
    EXPECT_EQ(d[1], 0x50u);
    EXPECT_EQ(d[2], 0x60u);
    EXPECT_EQ(d[3], 0x70u);
    EXPECT_EQ(s[200], 8u);  // (9 >> 4) is 0
    // 0x10 with 9, the low half of L.
    EXPECT_EQ(s[201], 0x19u);
}

// SSID + password + 1 and the password each travel in one byte: longer input has no
// sequence at all (the call then sends nothing).
TEST(Airkiss, LengthsThatDoNotFitAByteGiveNoSequence)
{
    struct Row {
        size_t ssid, password;
        bool fits;
    };
    // Each accepted row sums to 254, giving L = 255; each refused row gives L of 256 or more.
    const Row rows[] = {
        /*0*/ {254, 0, true},   // L = 255
        /*1*/ {0, 254, true},
        /*2*/ {100, 154, true},
        /*3*/ {255, 0, false},  // L = 256
        /*4*/ {200, 55, false},
        /*5*/ {0, 255, false},
        /*6*/ {0, 300, false},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        std::vector<uint32_t> s =
            AirkissEncode(std::string(rows[i].ssid, 's'), std::string(rows[i].password, 'p'), 0x11);
        // A refused length gives an empty vector, so there is nothing to send.
        EXPECT_EQ(!s.empty(), rows[i].fits) << "row " << i;
        if (rows[i].fits) {
            EXPECT_EQ(s[201], 0x1Fu) << "row " << i << ": the low half of L = 255";
        }
    }
}

} // namespace
