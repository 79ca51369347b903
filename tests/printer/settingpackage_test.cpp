// The settings encoder: exact frames of every setting, the hardware frame, the
// wrapper, the font queries and the refusals at each length limit.
#include "fakeclock.h"
#include "hexbytes.h"
#include "scriptedio.h"
#include "vqiosettingpackage.h"
#include "vqmemoryio.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Call = std::function<bool(VQIOSettingPackage&)>;

// One expected frame: a label printed with any failure, the setter call to run, and the exact
// bytes, as spaced hex, that the call must leave in the transport.
struct Row {
    const char* name;
    Call call;
    const char* hex;
};

// Each row runs against its own new 4096-byte memory transport, so frames never pile up between
// rows. Both sides go through ToHex, so a mismatch prints as readable hex. The row name tags both
// the return-value check and the byte check.
void ExpectRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        VQMemoryIO memory(4096);
        VQIOSettingPackage package(&memory);
        EXPECT_TRUE(row.call(package)) << row.name;
        EXPECT_EQ(ToHex(memory.GetDataPointer(), memory.GetDataLength()), ToHex(HexBytes(row.hex))) << row.name;
    }
}

// Fixed addresses for the Ethernet row. The expected frame shows each array's four bytes copied in
// order, so 192, 168, 1, 87 appears as C0 A8 01 57.
const unsigned char kIp[] = {192, 168, 1, 87};
const unsigned char kMask[] = {255, 255, 255, 0};
const unsigned char kGateway[] = {192, 168, 1, 1};
// The all-zero DNS entries still take four 00 bytes each in the frame rather than being left out.
const unsigned char kNoDns[] = {0, 0, 0, 0};

// 1F 28 0F wrapper around a payload.
TEST(SettingPackage, WrappedPayloads)
{
    // A wrapped frame's length field is the payload plus one, and its last byte is the XOR of the
    // payload. For "network name empty" the payload is 1F 4E 00: the length reads 04 00 and
    // 1F^4E^00 gives 51. The two "usb ids" rows expect the same frame. Only the low 16 bits of
    // each id are kept, written high byte first, and 1F^75^12^34^AB^CD gives 2A.
    ExpectRows({
        {"basic parameters", [](VQIOSettingPackage& p) { return p.SetBasicParameters(253, 1, 0, 0, 1, 2, 0, 1, 0); },
         "1F 28 0F 0C 00 1F 73 01 01 01 00 02 01 FD 00 00 93"},
        {"basic parameters all on", [](VQIOSettingPackage& p) { return p.SetBasicParameters(0, 3, 1, 1, 2, 0, 1, 1, 1); },
         "1F 28 0F 0C 00 1F 73 03 00 00 00 00 02 00 01 01 6D"},
        {"wifi with password", [](VQIOSettingPackage& p) { return p.SetWiFiSSIDAndPassword("ab", "xyz"); },
         "1F 28 0F 0C 00 1F 77 02 61 62 03 01 03 78 79 7A 13"},
        {"wifi open network", [](VQIOSettingPackage& p) { return p.SetWiFiSSIDAndPassword("ab", ""); },
         "1F 28 0F 09 00 1F 77 02 61 62 00 00 00 69"},
        {"ssid no encryption ignores keys",
         [](VQIOSettingPackage& p) { return p.SetWifiSsid("ab", true, true, true, 1, 1, "k", 1, "w"); },
         "1F 28 0F 09 00 1F 77 02 61 62 00 00 00 69"},
        {"ssid WPA2-PSK AES", [](VQIOSettingPackage& p) { return p.SetWifiSsid("ab", false, true, true, 1, 1, "k", 1, "w"); },
         "1F 28 0F 0A 00 1F 77 02 61 62 03 01 01 6B 01"},
        {"ssid WPA-PSK TKIP", [](VQIOSettingPackage& p) { return p.SetWifiSsid("ab", false, true, false, 0, 0, "k", 0, ""); },
         "1F 28 0F 0A 00 1F 77 02 61 62 02 00 01 6B 01"},
        {"ssid WEP open", [](VQIOSettingPackage& p) { return p.SetWifiSsid("ab", false, false, true, 1, 1, "k", 0, "w"); },
         "1F 28 0F 0A 00 1F 77 02 61 62 00 01 01 77 1E"},
        {"ssid WEP shared", [](VQIOSettingPackage& p) { return p.SetWifiSsid("ab", false, false, true, 0, 0, "", 1, "w"); },
         "1F 28 0F 0A 00 1F 77 02 61 62 01 00 01 77 1E"},
        {"ssid no flag", [](VQIOSettingPackage& p) { return p.SetWifiSsid("ab", false, false, false, 1, 1, "k", 1, "w"); },
         "1F 28 0F 09 00 1F 77 02 61 62 00 00 00 69"},
        {"ip wifi dhcp",
         [](VQIOSettingPackage& p) { return p.SetNetworkIPConfiguration(1, false, nullptr, nullptr, nullptr, nullptr, nullptr); },
         "1F 28 0F 05 00 1F 49 01 00 57"},
        {"ip ethernet fixed",
         [](VQIOSettingPackage& p) { return p.SetNetworkIPConfiguration(0, true, kIp, kMask, kGateway, kNoDns, kNoDns); },
         "1F 28 0F 19 00 1F 49 00 01 C0 A8 01 57 FF FF FF 00 C0 A8 01 01 00 00 00 00 00 00 00 00 FE"},
        {"network name empty", [](VQIOSettingPackage& p) { return p.SetPrinterNetworkName(""); },
         "1F 28 0F 04 00 1F 4E 00 51"},
        {"bluetooth", [](VQIOSettingPackage& p) { return p.SetBluetoothNameAndPassword("bt", "1234"); },
         "1F 28 0F 0B 00 1F 42 62 74 00 31 32 33 34 00 4F"},
        {"usb strings", [](VQIOSettingPackage& p) { return p.SetUsbString("V", "D"); }, "1F 28 0F 07 00 1F 55 56 00 44 00 58"},
        {"usb ids", [](VQIOSettingPackage& p) { return p.SetUsbVidAndPid(0x1234, 0xABCD); },
         "1F 28 0F 07 00 1F 75 12 34 AB CD 2A"},
        {"usb ids high bits dropped", [](VQIOSettingPackage& p) { return p.SetUsbVidAndPid(0x51234, 0x7ABCD); },
         "1F 28 0F 07 00 1F 75 12 34 AB CD 2A"},
        {"flash disk url", [](VQIOSettingPackage& p) { return p.SetUsbFlashDiskUrl("u"); }, "1F 28 0F 05 00 1F 4C 75 00 26"},
    });
}

// Protocol packets: 03 FF, sub-command, parameter 0, length, header XOR, data XOR, data.
TEST(SettingPackage, Packets)
{
    // The header XOR at offset 10 covers the ten bytes before it; for the first row 03^FF^64^07
    // gives 9F. The data XOR at offset 11 covers the data bytes. A name with an empty serial is
    // followed by zeros up to seven data bytes. "A","B" gives just 41 00 42 00, with the XOR 41^42
    // = 03.
    ExpectRows({
        {"name without serial number", [](VQIOSettingPackage& p) { return p.SetSystemNameAndSerialNumber("A", ""); },
         "03 FF 64 00 00 00 00 00 07 00 9F 41 41 00 00 00 00 00 00"},
        {"name and serial number", [](VQIOSettingPackage& p) { return p.SetSystemNameAndSerialNumber("A", "B"); },
         "03 FF 64 00 00 00 00 00 04 00 9C 03 41 00 42 00"},
        // Big-endian baud rate, then little-endian times and lengths (low 16 bits kept).
        {"basic parameters packet",
         [](VQIOSettingPackage& p) { return p.SetBasicParametersPacket(9600, 253, 1, 0, 2, 300, 600, 1000, 0x12345); },
         "03 FF 60 00 00 00 00 00 10 00 8C A1 00 00 25 80 FD 01 00 02 2C 01 58 02 E8 03 45 23"},
    });
    // A new transport for the long-string case, so the offsets below count from the start of this
    // one packet.
    VQMemoryIO memory(4096);
    VQIOSettingPackage package(&memory);
    // 150 characters each, well past the 99-byte cut that is applied to both the name and the
    // serial.
    const std::string name(150, 'n'), serial(150, 's');
    // ASSERT, so the indexing below never runs on a frame of the wrong size.
    ASSERT_TRUE(package.SetSystemNameAndSerialNumber(name.c_str(), serial.c_str()));
    // Each cut to 99 bytes: 200 data bytes.
    ASSERT_EQ(memory.GetDataLength(), 212u);
    // The 16-bit data length sits little-endian at offsets 8 and 9. Two cut strings of 99 bytes
    // plus a terminator each give 200 = C8 00, and 12 header bytes plus 200 give the 212 checked
    // above.
    EXPECT_EQ(ToHex(memory.GetDataPointer() + 8, 2), "C8 00");
    // Data begins at offset 12, so offset 111 holds the name's terminator, 112 the first serial
    // byte, and 211, the last byte, the serial's terminator.
    EXPECT_EQ(memory.GetDataPointer()[12 + 99], 0x00);
    EXPECT_EQ(memory.GetDataPointer()[12 + 100], 's');
    EXPECT_EQ(memory.GetDataPointer()[211], 0x00);
}

// 1F 28 10 fn with a 16-bit length.
TEST(SettingPackage, FunctionFrames)
{
    // These arrays are static so the capture-less lambdas below can use them without capturing.
    static const unsigned char font[] = {0x01, 0x02, 0x03};
    static const unsigned char ca[] = {0x41};
    static const unsigned char cert[] = {0x42, 0x43};
    static const unsigned char key[] = {0x44};
    // These frames are 1F 28 10, a function byte, then a 16-bit little-endian length. In "p2p", 06
    // 00 counts both strings and their terminators. "mqtt tls two-way" has a mode byte, then four
    // lengths (01 00, 02 00, 01 00, 02 00), then the blocks 41, 42 43 and 44, then "pw" with no
    // terminator: 15 = 0F in all. The ticket alarm's times appear as four-byte little-endian
    // values, so 1000 is E8 03 00 00.
    ExpectRows({
        {"ticket alarm", [](VQIOSettingPackage& p) { return p.SetReceivedTicketAlarm(2, 1, 1000, 5000, 500, 250); },
         "1F 28 10 16 13 00 02 02 01 E8 03 00 00 88 13 00 00 F4 01 00 00 FA 00 00 00"},
        {"manufacturer", [](VQIOSettingPackage& p) { return p.SetPrinterManufacturer("ab"); }, "1F 28 10 04 02 00 61 62"},
        {"p2p empty", [](VQIOSettingPackage& p) { return p.SetWiFiP2PSSIDAndPassword("", ""); }, "1F 28 10 05 02 00 00 00"},
        {"p2p", [](VQIOSettingPackage& p) { return p.SetWiFiP2PSSIDAndPassword("ab", "cd"); },
         "1F 28 10 05 06 00 61 62 00 63 64 00"},
        {"mqtt tls off",
         [](VQIOSettingPackage& p) { return p.SetMqttTlsOption(0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr); },
         "1F 28 10 07 09 00 00 00 00 00 00 00 00 00 00"},
        {"mqtt tls two-way", [](VQIOSettingPackage& p) { return p.SetMqttTlsOption(2, ca, 1, cert, 2, key, 1, "pw"); },
         "1F 28 10 07 0F 00 02 01 00 02 00 01 00 02 00 41 42 43 44 70 77"},
        {"websocket tls empty",
         [](VQIOSettingPackage& p) { return p.SetWebSocketSSLOption(nullptr, 0, nullptr, 0, nullptr); },
         "1F 28 10 16 07 00 04 00 00 00 00 00 00"},
        {"websocket tls", [](VQIOSettingPackage& p) { return p.SetWebSocketSSLOption(ca, 1, key, 1, "p"); },
         "1F 28 10 16 0A 00 04 01 00 01 00 01 00 41 44 70"},
        // The font commands count only the name in nL nH.
        {"delete font empty", [](VQIOSettingPackage& p) { return p.DeleteFontFile(""); }, "1F 28 10 0C 00 00 00"},
        {"delete font", [](VQIOSettingPackage& p) { return p.DeleteFontFile("ab"); }, "1F 28 10 0C 02 00 03 61 62"},
        {"default font", [](VQIOSettingPackage& p) { return p.SetDefaultFont("ab"); }, "1F 28 10 0F 02 00 03 61 62"},
        {"write font file", [](VQIOSettingPackage& p) { return p.WriteFontFile("ab", font, 3); },
         "1F 28 10 0B 02 00 03 00 00 00 03 00 61 62 01 02 03"},
    });
}

// 1F 28 fn with a 16-bit length, and the other short frames.
TEST(SettingPackage, VendorFrames)
{
    // Static for the same reason as the arrays in FunctionFrames: the capture-less lambdas use it
    // directly.
    static const unsigned char two[] = {0x01, 0x02};
    // These frames are 1F 28, a function byte and a 16-bit little-endian length.
    // SetMqttSubscribeTopic sends two frames, each ending in the XOR of the two bytes before it.
    // For topic 0x101 only the low byte 01 is sent, giving 54^01 = 55 and 49^01 = 48. Ports go out
    // high byte first: 1883 is 07 5B, and 0x10000 + 1883 keeps the same two bytes. The label
    // frames end the same way: 43^4E = 0D. The cutter steps are three big-endian bytes each, so
    // 1000 is 00 03 E8.
    ExpectRows({
        {"subscribe topic 0", [](VQIOSettingPackage& p) { return p.SetMqttSubscribeTopic(0); },
         "1F 28 54 03 00 54 00 54 1F 28 54 03 00 49 00 49"},
        {"subscribe topic low byte", [](VQIOSettingPackage& p) { return p.SetMqttSubscribeTopic(0x101); },
         "1F 28 54 03 00 54 01 55 1F 28 54 03 00 49 01 48"},
        {"heartbeat empty", [](VQIOSettingPackage& p) { return p.SetMqttHeartbeatPublishTopic(""); },
         "1F 28 54 04 00 68 00 00 00 00"},
        {"heartbeat", [](VQIOSettingPackage& p) { return p.SetMqttHeartbeatPublishTopic("ab"); }, "1F 28 54 04 00 68 61 62 00"},
        {"server", [](VQIOSettingPackage& p) { return p.SetMqttServer("h", 1883); }, "1F 28 54 05 00 53 68 00 07 5B"},
        {"server empty, port low 16 bits", [](VQIOSettingPackage& p) { return p.SetMqttServer("", 0x10000 + 1883); },
         "1F 28 54 04 00 53 00 07 5B"},
        {"client id empty", [](VQIOSettingPackage& p) { return p.SetMqttClientId(""); }, "1F 28 54 04 00 43 00 00 00 00"},
        {"client id", [](VQIOSettingPackage& p) { return p.SetMqttClientId("id"); }, "1F 28 54 04 00 43 69 64 00"},
        {"test web empty", [](VQIOSettingPackage& p) { return p.SetMqttTestWeb(""); }, "1F 28 54 02 00 44 00"},
        {"test web", [](VQIOSettingPackage& p) { return p.SetMqttTestWeb("w"); }, "1F 28 54 03 00 44 77 00"},
        {"child topic null", [](VQIOSettingPackage& p) { return p.SetMqttChildSubscribeTopic(nullptr); },
         "1F 28 54 04 00 69 00 00 00 00"},
        {"child topic", [](VQIOSettingPackage& p) { return p.SetMqttChildSubscribeTopic("c"); }, "1F 28 54 03 00 69 63 00"},
        {"ticket reply empty", [](VQIOSettingPackage& p) { return p.SetMqttTicketReplayPublishTopic(""); },
         "1F 28 54 04 00 72 00 00 00 00"},
        {"ticket reply", [](VQIOSettingPackage& p) { return p.SetMqttTicketReplayPublishTopic("r"); },
         "1F 28 54 03 00 72 72 00"},
        {"ntp zone low byte", [](VQIOSettingPackage& p) { return p.SetMqttNtpServer("n", 0x108); },
         "1F 28 54 04 00 54 6E 00 08"},
        {"ca certificate empty", [](VQIOSettingPackage& p) { return p.SetMqttTlsCaCertificate(nullptr, 0); },
         "1F 28 54 03 00 4E 50 4B"},
        {"ca certificate", [](VQIOSettingPackage& p) { return p.SetMqttTlsCaCertificate(two, 2); },
         "1F 28 54 05 00 4E 50 4B 01 02"},
        {"username and password", [](VQIOSettingPackage& p) { return p.SetMqttUsernameAndPassword("u", "p"); },
         "1F 28 51 03 00 75 00 70"},
        {"username and password empty", [](VQIOSettingPackage& p) { return p.SetMqttUsernameAndPassword("", ""); },
         "1F 28 51 01 00 00"},
        {"reserve profile", [](VQIOSettingPackage& p) { return p.SetMqtt2YunConnection("s", 1883, "u", "p", "c"); },
         "1F 28 51 0B 00 FF 07 5B 73 00 63 00 75 00 70 00"},
        {"apn name", [](VQIOSettingPackage& p) { return p.SetGprsApnName("CMNET"); }, "1F 28 67 06 00 4E 43 4D 4E 45 54"},
        {"apn username", [](VQIOSettingPackage& p) { return p.SetGprsApnUsername("a"); }, "1F 28 67 02 00 55 61"},
        {"apn password empty", [](VQIOSettingPackage& p) { return p.SetGprsApnPassword(""); }, "1F 28 67 01 00 50"},
        {"cutter steps", [](VQIOSettingPackage& p) { return p.SetCutterSteps(1000, 2000, 3000); },
         "1F 28 43 09 00 00 03 E8 00 07 D0 00 0B B8"},
        {"user qr code", [](VQIOSettingPackage& p) { return p.SetUserDefinedQrcode("ab"); }, "1F 28 71 02 00 61 62"},
        {"label command set ESC/POS", [](VQIOSettingPackage& p) { return p.SetLabelCmdSet(3); }, "1F 28 4C 03 00 43 4E 0D"},
        {"label command set TSC", [](VQIOSettingPackage& p) { return p.SetLabelCmdSet(0); }, "1F 28 4C 03 00 43 54 17"},
        {"label command set JPL", [](VQIOSettingPackage& p) { return p.SetLabelCmdSet(5); }, "1F 28 4C 03 00 43 4A 09"},
        {"dip first bank switch 1",
         [](VQIOSettingPackage& p) {
             // The sixteen switch arguments fill two banks of eight. Each bank goes out as ASCII
             // '0'/'1' after its 09 or 0A byte, with switch 1 last. So the first argument sets the
             // eighth character of the first bank.
             return p.SetR7Q4DIPSwitch(true, false, false, false, false, false, false, false, false, false, false, false,
                                       false, false, false, false);
         },
         "1D 28 45 13 00 03 09 30 30 30 30 30 30 30 31 0A 30 30 30 30 30 30 30 30"},
        {"dip second bank switch 8 and 2",
         [](VQIOSettingPackage& p) {
             // Arguments 10 and 16 are switches 2 and 8 of the second bank. They land at the
             // seventh and first characters, so each bank is written from switch 8 down to switch
             // 1.
             return p.SetR7Q4DIPSwitch(false, false, false, false, false, false, false, false, false, true, false, false,
                                       false, false, false, true);
         },
         "1D 28 45 13 00 03 09 30 30 30 30 30 30 30 30 0A 31 30 30 30 30 30 31 30"},
    });
}

TEST(SettingPackage, LabelCommandSetOutsideRangeWritesNothing)
{
    // 64 bytes would hold the 8-byte label frame, so a refusal can come only from the value passed
    // in.
    VQMemoryIO memory(64);
    VQIOSettingPackage package(&memory);
    // The values just past the accepted ones on each side, 6 here and -1 below, must both be
    // refused before any byte is written.
    EXPECT_FALSE(package.SetLabelCmdSet(6));
    EXPECT_FALSE(package.SetLabelCmdSet(-1));
    EXPECT_EQ(memory.GetDataLength(), 0u);
}

// Only WPA-PSK (0) and WPA2-PSK (1): -1 would otherwise send the pair of WEP shared key.
TEST(SettingPackage, WifiSsidOutsideTheWpaListWritesNothing)
{
    // 255 and INT_MIN test large and negative values. Each value gets its own transport, so a
    // stray write from one value cannot hide in another's output.
    for (int index : {-1, 2, 3, 255, INT_MIN}) {
        // 64 bytes holds this 15-byte wrapped frame, so only the index argument can cause the
        // refusal.
        VQMemoryIO memory(64);
        VQIOSettingPackage package(&memory);
        EXPECT_FALSE(package.SetWifiSsid("ab", false, true, false, index, 1, "k", 0, "")) << index;
        EXPECT_EQ(memory.GetDataLength(), 0u) << index;
    }
}

// Strings with a limit are cut before their length is counted.
TEST(SettingPackage, CutsAtStatedLimits)
{
    // These strings exceed every cut limit in the table: 200 is more than 31, 99 and 128, and 5000
    // is more than 4096.
    const std::string long200(200, 'm');
    const std::string long5000(5000, 'u');
    // One cut case: its label, the call, the full frame size after the cut, and the leading bytes
    // that include the length field.
    struct CutRow {
        const char* name;
        Call call;
        size_t total;
        const char* head;  // the first bytes, with the length fields
    };
    // In the wrapped rows the length field equals the total minus 5. "wpa key 99" has 112 bytes,
    // so the field reads 107 = 6B. "flash disk url" has 4105 bytes, so it reads 4100 = 04 10. The
    // 1F 28 10 rows add only their six header bytes: 128 + 6 = 134.
    const CutRow rows[] = {
        {"manufacturer 128", [&](VQIOSettingPackage& p) { return p.SetPrinterManufacturer(long200.c_str()); }, 134,
         "1F 28 10 04 80 00 6D"},
        {"wpa key 99", [&](VQIOSettingPackage& p) { return p.SetWifiSsid("s", false, true, false, 1, 1, long200.c_str(), 0, ""); },
         1 + 99 + 6 + 6, "1F 28 0F 6B 00 1F 77 01 73 03 01 63 6D"},
        {"wep key 99", [&](VQIOSettingPackage& p) { return p.SetWifiSsid("s", false, false, true, 0, 0, "", 0, long200.c_str()); },
         1 + 99 + 6 + 6, "1F 28 0F 6B 00 1F 77 01 73 00 01 63 6D"},
        {"p2p 128 each", [&](VQIOSettingPackage& p) { return p.SetWiFiP2PSSIDAndPassword(long200.c_str(), long200.c_str()); },
         128 + 128 + 2 + 6, "1F 28 10 05 02 01 6D"},
        {"network name 128", [&](VQIOSettingPackage& p) { return p.SetPrinterNetworkName(long200.c_str()); }, 128 + 3 + 6,
         "1F 28 0F 84 00 1F 4E 6D"},
        {"bluetooth 99 each", [&](VQIOSettingPackage& p) { return p.SetBluetoothNameAndPassword(long200.c_str(), long200.c_str()); },
         99 + 99 + 10, "1F 28 0F CB 00 1F 42 6D"},
        {"usb strings 31 each", [&](VQIOSettingPackage& p) { return p.SetUsbString(long200.c_str(), long200.c_str()); },
         31 + 31 + 10, "1F 28 0F 43 00 1F 55 6D"},
        {"flash disk url 4096", [&](VQIOSettingPackage& p) { return p.SetUsbFlashDiskUrl(long5000.c_str()); }, 4096 + 9,
         "1F 28 0F 04 10 1F 4C 75"},
    };
    // 8192 bytes is more than the largest frame here, 4105, so only the setter's own cut can
    // shorten the output.
    for (const CutRow& row : rows) {
        VQMemoryIO memory(8192);
        VQIOSettingPackage package(&memory);
        EXPECT_TRUE(row.call(package)) << row.name;
        // ASSERT, so a frame of the wrong size stops the row before the head comparison and the
        // checksum index can read past the data.
        ASSERT_EQ(memory.GetDataLength(), row.total) << row.name;
        Bytes head = HexBytes(row.head);
        // Only as many bytes as the expected head are compared; the cut body is checked by its
        // length and the checksum.
        EXPECT_EQ(ToHex(memory.GetDataPointer(), head.size()), ToHex(head)) << row.name;
        const unsigned char* d = memory.GetDataPointer();
        // Wrapped frames end in the XOR of their payload.
        if (d[2] == 0x0F) {
            // Only rows with 0F at offset 2 (the 1F 28 0F wrapper) are checked; the 1F 28 10 rows
            // end without a checksum. The payload starts after the five header bytes and spans
            // total minus 6 bytes, and the last byte holds its XOR.
            unsigned char x = VQIOSettingPackage::XorChecksum(d + 5, int(row.total) - 6);
            EXPECT_EQ(d[row.total - 1], x) << row.name;
        }
    }
}

// Data that its length field cannot carry is refused whole: false, nothing written.
TEST(SettingPackage, RefusedAtEachLengthLimit)
{
    using SizedCall = std::function<bool(VQIOSettingPackage&, const std::string&)>;
    // One length-limited setter: the longest input it accepts and the fixed frame bytes around
    // that input, so an accepted call writes exactly largest + overhead bytes.
    struct LimitRow {
        const char* name;
        SizedCall call;
        size_t largest;  // the longest data that still fits
        size_t overhead;  // bytes of the frame beyond the data
    };
    // These two lambdas view a string as a byte block and its unsigned size, for the setters that
    // take a pointer and a length.
    auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    auto size = [](const std::string& s) { return unsigned(s.size()); };
    // Each limit fills the 16-bit length field exactly. "mqtt server" counts a function letter,
    // 65531 name bytes, a terminator and a two-byte port, 65535 in all; with five header bytes the
    // overhead is 9. "apn name" counts one letter plus 65534 bytes. The Wi-Fi rows stop at 255,
    // the most that a one-byte length prefix (the 02 before "ab" above) can hold.
    const LimitRow rows[] = {
        {"wifi ssid", [](VQIOSettingPackage& p, const std::string& s) { return p.SetWiFiSSIDAndPassword(s.c_str(), "pw"); },
         255, 2 + 12},
        {"wifi password", [](VQIOSettingPackage& p, const std::string& s) { return p.SetWiFiSSIDAndPassword("n", s.c_str()); },
         255, 1 + 12},
        {"ssid", [](VQIOSettingPackage& p, const std::string& s) {
             return p.SetWifiSsid(s.c_str(), false, true, false, 1, 1, "k", 0, "");
         }, 255, 1 + 12},
        {"apn name", [](VQIOSettingPackage& p, const std::string& s) { return p.SetGprsApnName(s.c_str()); }, 65534, 6},
        {"apn username", [](VQIOSettingPackage& p, const std::string& s) { return p.SetGprsApnUsername(s.c_str()); }, 65534, 6},
        {"apn password", [](VQIOSettingPackage& p, const std::string& s) { return p.SetGprsApnPassword(s.c_str()); }, 65534, 6},
        {"user qr code", [](VQIOSettingPackage& p, const std::string& s) { return p.SetUserDefinedQrcode(s.c_str()); }, 65535, 5},
        {"mqtt server", [](VQIOSettingPackage& p, const std::string& s) { return p.SetMqttServer(s.c_str(), 1883); }, 65531, 9},
        {"mqtt client id", [](VQIOSettingPackage& p, const std::string& s) { return p.SetMqttClientId(s.c_str()); }, 65533, 7},
        {"mqtt test web", [](VQIOSettingPackage& p, const std::string& s) { return p.SetMqttTestWeb(s.c_str()); }, 65533, 7},
        {"mqtt child topic", [](VQIOSettingPackage& p, const std::string& s) { return p.SetMqttChildSubscribeTopic(s.c_str()); },
         65533, 7},
        {"mqtt heartbeat topic",
         [](VQIOSettingPackage& p, const std::string& s) { return p.SetMqttHeartbeatPublishTopic(s.c_str()); }, 65533, 7},
        {"mqtt ticket reply topic",
         [](VQIOSettingPackage& p, const std::string& s) { return p.SetMqttTicketReplayPublishTopic(s.c_str()); }, 65533, 7},
        {"mqtt ntp server", [](VQIOSettingPackage& p, const std::string& s) { return p.SetMqttNtpServer(s.c_str(), 8); }, 65532, 8},
        {"mqtt ca certificate",
         [=](VQIOSettingPackage& p, const std::string& s) { return p.SetMqttTlsCaCertificate(bytes(s), size(s)); }, 65532, 8},
        {"mqtt credentials", [](VQIOSettingPackage& p, const std::string& s) {
             // The username, a 00 separator and "p" give 65533 + 2 = 65535.
             return p.SetMqttUsernameAndPassword(s.c_str(), "p");
         }, 65533, 1 + 6},
        {"mqtt reserve profile", [](VQIOSettingPackage& p, const std::string& s) {
             // With an empty user, password and client id, the FF byte, two port bytes and four
             // terminators add 7 to the 65528 server bytes to make 65535. The five header bytes
             // bring the overhead to 12.
             return p.SetMqtt2YunConnection(s.c_str(), 1883, "", "", "");
         }, 65528, 12},
        {"mqtt tls", [=](VQIOSettingPackage& p, const std::string& s) {
             // Mode 2 with only the CA block: the mode byte and four 16-bit lengths take 9 bytes,
             // and 65526 + 9 = 65535. The six-byte function header makes 15.
             return p.SetMqttTlsOption(2, bytes(s), size(s), nullptr, 0, nullptr, 0, "");
         }, 65526, 15},
        {"websocket tls", [=](VQIOSettingPackage& p, const std::string& s) {
             // The 04 byte and three 16-bit lengths take 7 bytes, and 65528 + 7 = 65535. Six
             // header bytes make the overhead 13.
             return p.SetWebSocketSSLOption(bytes(s), size(s), nullptr, 0, nullptr);
         }, 65528, 13},
        {"delete font name", [](VQIOSettingPackage& p, const std::string& s) { return p.DeleteFontFile(s.c_str()); }, 65535, 7},
        {"default font name", [](VQIOSettingPackage& p, const std::string& s) { return p.SetDefaultFont(s.c_str()); }, 65535, 7},
        {"font file name", [](VQIOSettingPackage& p, const std::string& s) {
             // Static, so the one data byte outlives the call without being captured.
             static const unsigned char data[] = {1};
             // The length field counts only the name, so the name alone can reach 65535. The
             // constant overhead of 13 holds everything else, including the data byte.
             return p.WriteFontFile(s.c_str(), data, 1);
         }, 65535, 13},
    };
    // 140000 bytes holds the largest accepted frame here, so a refusal can come only from the
    // setter's limit.
    for (const LimitRow& row : rows) {
        VQMemoryIO memory(140000);
        VQIOSettingPackage package(&memory);
        // An input of exactly the largest accepted length must go through whole.
        EXPECT_TRUE(row.call(package, std::string(row.largest, 'a'))) << row.name;
        EXPECT_EQ(memory.GetDataLength(), row.largest + row.overhead) << row.name;
        // Cleared so the refused call's zero-length check sees only what that call wrote.
        memory.ClearData();
        // One byte more than the limit must be refused whole, not cut to fit.
        EXPECT_FALSE(row.call(package, std::string(row.largest + 1, 'a'))) << row.name;
        EXPECT_EQ(memory.GetDataLength(), 0u) << row.name;
    }
}

TEST(SettingPackage, OversizedBlocksAreRefusedUnread)
{
    VQMemoryIO memory(64);
    VQIOSettingPackage package(&memory);
    // A single readable byte. Every call below claims a far larger block, so accepting any of them
    // would mean reading past it.
    unsigned char one = 0;
    // A length that one write's int count cannot hold: refused before the data is read.
    EXPECT_FALSE(package.WriteFontFile("f", &one, 0xFFFFFFFFu));
    // INT_MAX fits in an int by itself but not once the frame's header bytes are added, so it is
    // refused too.
    EXPECT_FALSE(package.WriteFontFile("f", &one, unsigned(INT_MAX)));
    // Certificate blocks longer than their 16-bit fields: refused before they are read.
    EXPECT_FALSE(package.SetMqttTlsCaCertificate(&one, 0xFFFFFFFFu));
    // The certificate's length 0xFFFFFFFF is more than its 16-bit field can hold, even though the
    // CA and key lengths are valid.
    EXPECT_FALSE(package.SetMqttTlsOption(2, &one, 1, &one, 0xFFFFFFFFu, &one, 1, nullptr));
    // 0x10000 is one more than 65535, the largest value the 16-bit field can carry.
    EXPECT_FALSE(package.SetWebSocketSSLOption(&one, 1, &one, 0x10000u, nullptr));
    // None of the five refused calls left a byte in the transport.
    EXPECT_EQ(memory.GetDataLength(), 0u);
}

TEST(SettingPackage, FullTransportKeepsEarlierCommands)
{
    // 30 bytes hold one 17-byte wrapped basic-parameters frame but not a second, which would need
    // 34.
    VQMemoryIO memory(30);
    VQIOSettingPackage package(&memory);
    EXPECT_TRUE(package.SetBasicParameters(253, 1, 0, 0, 1, 2, 0, 1, 0));
    // The second frame does not fit, so the call returns false and leaves the first frame in
    // place.
    EXPECT_FALSE(package.SetBasicParameters(253, 1, 0, 0, 1, 2, 0, 1, 0));
    EXPECT_EQ(memory.GetDataLength(), 17u);
    // A package built without a transport returns false instead of encoding.
    EXPECT_FALSE(VQIOSettingPackage().SetMqttSubscribeTopic(0));
}

TEST(SettingPackage, ShortWriteFails)
{
    ScriptedIO port;
    ASSERT_TRUE(port.Open("scripted"));
    VQIOSettingPackage package(&port);
    // Under LimitWrites(5), both frames below, 12 and 31 bytes, fail to go out whole, and their
    // setters must report it.
    port.LimitWrites(5);
    EXPECT_FALSE(package.SetUsbVidAndPid(0x1234, 0xABCD));
    VQHardwareSettings settings;
    // A cleared settings struct still produces the full 31-byte frame, as the recorded write size
    // shows.
    settings.Clear();
    EXPECT_FALSE(package.SetHardwareSettings(settings));
    // Each command went out in one write.
    EXPECT_EQ(port.WriteSizes(), (std::vector<int>{12, 31}));
}

TEST(WrapSettingCommand, LengthXorAndCapacity)
{
    Bytes payload = HexBytes("1F 4B 01");
    unsigned char out[16];
    int total = 0;
    // A capacity of 9 is exactly the payload of 3 plus 6 wrapper bytes: 1F 28 0F, the length 04 00
    // (payload + 1), the payload, and the XOR 55.
    ASSERT_TRUE(WrapSettingCommand(payload.data(), 3, out, 9, &total));
    EXPECT_EQ(total, 9);
    EXPECT_EQ(ToHex(out, 9), "1F 28 0F 04 00 1F 4B 01 55");

    // Filled with EE so the next check can show that a refused call writes nothing to out.
    std::memset(out, 0xEE, sizeof(out));
    total = 0;
    // One byte short: the call returns false, total still reports the 9 bytes needed, and out
    // stays untouched.
    EXPECT_FALSE(WrapSettingCommand(payload.data(), 3, out, 8, &total));
    EXPECT_EQ(total, 9);
    EXPECT_EQ(out[0], 0xEE);

    // An empty payload given as a null pointer still forms a 6-byte frame, with length 1 and an
    // XOR over nothing of 00.
    ASSERT_TRUE(WrapSettingCommand(nullptr, 0, out, 6, &total));
    EXPECT_EQ(ToHex(out, 6), "1F 28 0F 01 00 00");

    // The length field carries payload + 1 in 16 bits.
    std::vector<unsigned char> big(65535, 0x01), frame(65535 + 6);
    // 65534 payload bytes give a length of 65535, the most the field holds, and a frame of 65540
    // bytes.
    ASSERT_TRUE(WrapSettingCommand(big.data(), 65534, frame.data(), int(frame.size()), &total));
    EXPECT_EQ(total, 65540);
    EXPECT_EQ(ToHex(frame.data(), 5), "1F 28 0F FF FF");
    // The XOR of an even count (65534) of 01 bytes is 00.
    EXPECT_EQ(frame[65539], 0x00);
    // A marker so the call below can be shown to leave the frame untouched.
    frame[0] = 0xEE;
    // 65535 bytes would need a length of 65536. The call returns false, reports 65541 needed, and
    // leaves frame[0] as EE.
    EXPECT_FALSE(WrapSettingCommand(big.data(), 65535, frame.data(), int(frame.size()), &total));
    EXPECT_EQ(total, 65541);
    EXPECT_EQ(frame[0], 0xEE);

    unsigned char x[] = {0x1F, 0x4B, 0x01};
    // 1F^4B = 54, then ^01 = 55. Zero bytes give 00.
    EXPECT_EQ(VQIOSettingPackage::XorChecksum(x, 3), 0x55);
    EXPECT_EQ(VQIOSettingPackage::XorChecksum(x, 0), 0x00);
}

// The 31-byte hardware frame: mask, the mixed byte orders, speed codes and XOR.
TEST(HardwareSettings, Frames)
{
    // One hardware case: a function that sets fields on a cleared settings struct, and the full
    // 31-byte frame it must produce.
    struct HwRow {
        const char* name;
        std::function<void(VQHardwareSettings&)> fill;
        const char* hex;
    };
    // The last byte is the XOR of offsets 11 to 29; the header up to offset 10, including the 13
    // there, is not included. In "heat times big-endian", 12^34^AB^CD = 40. The mask bytes at
    // offsets 4 and 5 show which items carry set-flags. The cover lock and font enlargement values
    // appear at offsets 27 and 28 whichever flag is set; only the mask bit at offset 4 differs, 08
    // or 10. Max heat dots is written even with its flag clear.
    const HwRow rows[] = {
        {"speed 260", [](VQHardwareSettings& s) { s.setPrintSpeed = 1; s.printSpeed = 260; },
         "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 07 00 00 00 00 00 07"},
        {"speed 250", [](VQHardwareSettings& s) { s.setPrintSpeed = 1; s.printSpeed = 250; },
         "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 FA 00 00 00 00 00 FA"},
        {"speed 300", [](VQHardwareSettings& s) { s.setPrintSpeed = 1; s.printSpeed = 300; },
         "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"speed 290", [](VQHardwareSettings& s) { s.setPrintSpeed = 1; s.printSpeed = 290; },
         "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 0A 00 00 00 00 00 0A"},
        {"speed 400", [](VQHardwareSettings& s) { s.setPrintSpeed = 1; s.printSpeed = 400; },
         "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 90 00 00 00 00 00 90"},
        {"heat dots 1100, no flag", [](VQHardwareSettings& s) { s.maxHeatDots = 1100; },
         "1F 53 00 00 00 00 00 00 00 00 13 00 00 89 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 89"},
        {"heat dots -9", [](VQHardwareSettings& s) { s.maxHeatDots = -9; },
         "1F 53 00 00 00 00 00 00 00 00 13 00 00 FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF"},
        {"heat times big-endian", [](VQHardwareSettings& s) { s.setHeatOnTime = 5; s.heatOnTime = 0x1234; s.heatOffTime = 0xABCD; },
         "1F 53 00 00 00 08 00 00 00 00 13 00 00 00 12 34 AB CD 00 00 00 00 00 00 00 00 00 00 00 00 40"},
        {"cut beep", [](VQHardwareSettings& s) { s.setCutBeep = 1; s.cutBeepCount = 3; s.cutBeepOnTime = 200; s.cutBeepOffTime = 100; },
         "1F 53 00 00 00 80 00 00 00 00 13 00 00 00 00 00 00 00 00 00 06 0C 80 64 00 00 00 00 00 00 EE"},
        {"cut mode 2", [](VQHardwareSettings& s) { s.setCutMode = 1; s.cutMode = 2; },
         "1F 53 00 00 04 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 66 00 00 00 66"},
        {"cut mode 4", [](VQHardwareSettings& s) { s.setCutMode = 1; s.cutMode = 4; },
         "1F 53 00 00 04 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"cover lock is item 11", [](VQHardwareSettings& s) { s.setCoverLockMode = 1; s.coverLockMode = 5; s.fontMaxEnlargement = 6; },
         "1F 53 00 00 08 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05 06 00 03"},
        {"font enlargement is item 12",
         [](VQHardwareSettings& s) { s.setFontMaxEnlargement = 1; s.coverLockMode = 5; s.fontMaxEnlargement = 6; },
         "1F 53 00 00 10 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05 06 00 03"},
        {"every option",
         [](VQHardwareSettings& s) {
             // With every set-flag on, the mask reads 3F FF. The values check each item's position
             // and byte order in the frame.
             s.setBluetoothFunction = s.setCutterFunction = s.setMaxHeatDots = s.setHeatOnTime = 1;
             s.setHeatOffTime = s.setPaperEndingFunction = s.setUsbFunction = s.setCutBeep = 1;
             s.setPrintSpeed = s.setPrintMode = s.setCutMode = s.setFontMaxEnlargement = 1;
             s.setCoverLockMode = s.setMotorStepDetection = 1;
             s.bluetoothFunction = 1; s.cutterFunction = 2; s.maxHeatDots = 24; s.heatOnTime = 4; s.heatOffTime = 5;
             s.paperEndingFunction = 6; s.usbFunction = 7; s.cutBeepCount = 1; s.cutBeepOnTime = 9;
             s.cutBeepOffTime = 10; s.printSpeed = 180; s.printMode = 9; s.cutMode = 3; s.fontMaxEnlargement = 10;
             s.coverLockMode = 11; s.motorStepDetection = 12;
         },
         "1F 53 00 00 3F FF 00 00 00 00 13 01 02 03 00 04 00 05 06 07 02 00 90 0A B4 09 72 0B 0A 0C 5A"},
    };
    for (const HwRow& row : rows) {
        VQHardwareSettings s;
        // Filled with 5A first so that any field Clear fails to reset would show up in the frame.
        std::memset(&s, 0x5A, sizeof(s));
        s.Clear();
        row.fill(s);
        VQMemoryIO memory(64);
        VQIOSettingPackage package(&memory);
        EXPECT_TRUE(package.SetHardwareSettings(s)) << row.name;
        EXPECT_EQ(ToHex(memory.GetDataPointer(), memory.GetDataLength()), row.hex) << row.name;
    }
}

TEST(HardwareSettings, BuilderCapacityAndSpeedTable)
{
    VQHardwareSettings s;
    s.Clear();
    // Exactly one frame's worth of space.
    unsigned char out[31];
    std::memset(out, 0xEE, sizeof(out));
    int size = 0, written = -1;
    // A capacity of 30 is one byte short. The call returns 0, reports the needed 31 in size and 0
    // in written, and leaves out untouched.
    EXPECT_EQ(BuildSettingsFrame(s, out, 30, &size, &written), 0);
    EXPECT_EQ(size, 31);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(out[0], 0xEE);
    // A null buffer is refused with 0 even though the stated capacity is enough.
    EXPECT_EQ(BuildSettingsFrame(s, nullptr, 31, &size, &written), 0);
    // With room, the return value and written both equal the frame size.
    EXPECT_EQ(BuildSettingsFrame(s, out, 31, &size, &written), 31);
    EXPECT_EQ(written, 31);

    // Pairs of input speed and expected code. 260 to 290 in steps of 10 map to 7 to 10, and 300
    // maps to 0; these codes appear at offset 24 of the frames above. 400 and 250 come back
    // unchanged.
    const int speeds[][2] = {{260, 7}, {270, 8}, {280, 9}, {290, 10}, {300, 0}, {400, 400}, {250, 250}};
    for (const auto& p : speeds)
        EXPECT_EQ(MapPrintSpeedCode(p[0]), p[1]) << p[0];
}

// The font queries over a duplex transport: the request, then the printer's reply.
class FontQuery : public ::testing::Test {
protected:
    // The shared port must be open before the package, built from its address, sends anything.
    void SetUp() override { ASSERT_TRUE(port.Open("scripted")); }
    FakeClock clock;
    ScriptedIO port;
    // Declared after port, so port is built first and destroyed last, and the package's pointer
    // stays valid for the whole test.
    VQIOSettingPackage package{&port};
};

TEST_F(FontQuery, FreeSpaceReplies)
{
    // The printer's reply text and the number the query must return for it.
    struct ReplyRow {
        const char* reply;
        int64_t expected;
    };
    // The expected values follow C base-0 integer parsing: 0x for hex, a leading 0 for octal,
    // leading spaces skipped, digits up to the first non-digit, and 0 when no digit comes first.
    const ReplyRow rows[] = {
        {"1234567", 1234567}, {"0x10", 16}, {"  -42", -42}, {"010", 8}, {"77k", 77}, {"none", 0}, {"", 0},
    };
    for (const ReplyRow& row : rows) {
        // A new port for each row keeps each reply and the request written for it separate.
        ScriptedIO io;
        ASSERT_TRUE(io.Open("scripted"));
        // The text, its 00, and a byte that belongs to the next reply.
        std::string text = std::string(row.reply) + '\0' + '9';
        Bytes reply(text.begin(), text.end());
        io.ReplyToEachWrite(reply);
        VQIOSettingPackage p(&io);
        // "f:" is a two-byte name, so the request is 1F 28 10 0E, the length 02 00, then 5C and 66
        // 3A.
        EXPECT_EQ(p.QueryFontDirFreeSpace("f:", 5000), row.expected) << row.reply;
        EXPECT_EQ(ToHex(io.Written()), "1F 28 10 0E 02 00 5C 66 3A") << row.reply;
        EXPECT_EQ(io.ClearReadBufferCount(), 1);
    }
}

TEST_F(FontQuery, FreeSpaceWithoutReplyOrWrite)
{
    // With no reply scripted the query returns -1. The request still went out as one 22-byte
    // write: six header bytes, the 5C byte and the 15-character name.
    EXPECT_EQ(package.QueryFontDirFreeSpace("customer_fonts:", 5000), -1);
    EXPECT_EQ(port.WriteSizes(), std::vector<int>{22});
    // Under LimitWrites(-2), the query still returns -1 even though the reply "1" and its 00 are
    // scripted.
    port.LimitWrites(-2);
    port.ReplyToEachWrite(HexBytes("31 00"));
    EXPECT_EQ(package.QueryFontDirFreeSpace("customer_fonts:", 5000), -1);
}

TEST_F(FontQuery, FileList)
{
    // Two names, each ending in CR LF.
    const std::string listing = "a.ttf\r\nb.ttf\r\n";
    // The listing and its 00.
    Bytes reply(listing.c_str(), listing.c_str() + listing.size() + 1);
    port.ReplyToEachWrite(reply);
    unsigned char buffer[64];
    std::memset(buffer, 0x77, sizeof(buffer));
    int length = 0;
    // Passing 63 for a 64-byte buffer leaves the last byte as a guard against writing past the
    // stated size.
    ASSERT_TRUE(package.ReadFontFileList("f:", buffer, 63, &length, 5000));
    // The length counts the closing 00, 15 for this 14-character listing, which is why the buffer
    // reads back as a C string.
    EXPECT_EQ(length, int(listing.size()) + 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), listing);
    EXPECT_EQ(buffer[63], 0x77);
    // The list request uses function 08 with the same name layout as the free-space query.
    EXPECT_EQ(ToHex(port.Written()), "1F 28 10 08 02 00 5C 66 3A");
}

TEST_F(FontQuery, FileListStopsAtCapacityAndTimesOut)
{
    // Six letters and a terminator, more than the capacity of 4 passed below.
    port.ReplyToEachWrite(HexBytes("61 62 63 64 65 66 00"));
    unsigned char buffer[8];
    int length = 0;
    // Reading stops at capacity: the call returns true, length is 4, and only the first four
    // letters are copied.
    ASSERT_TRUE(package.ReadFontFileList("f:", buffer, 4, &length, 5000));
    EXPECT_EQ(length, 4);
    EXPECT_EQ(ToHex(buffer, 4), "61 62 63 64");

    // A port with no reply scripted, so the list read can only time out.
    ScriptedIO silent;
    ASSERT_TRUE(silent.Open("scripted"));
    VQIOSettingPackage quiet(&silent);
    // A marker value: a failed read must leave length untouched, as the check for 99 afterwards
    // shows.
    length = 99;
    EXPECT_FALSE(quiet.ReadFontFileList("f:", buffer, 4, &length, 5000));
    EXPECT_EQ(length, 99);
}

}  // namespace
