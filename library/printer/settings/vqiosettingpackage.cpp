/*
 * Encodes printer configuration commands and writes them through the holder's transport. Most
 * setters build a payload with CommandFrame, wrap it in a framebuilder layout and send it in one
 * SendFrame call; a payload too long for its length fields fails, and nothing is written. Two
 * setters use the protocol request packet through SendPacket, and BuildSettingsFrame packs the
 * hardware record into a fixed 31-byte frame. The two font directory queries clear the read
 * buffer, send a request, then read a reply. The setters keep no state between calls.
 */
#include "vqiosettingpackage.h"

#include "framebuilder.h"
#include "protopackage.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kWriteMs = 10000;
constexpr unsigned kFontFileWriteMs = 100000;
constexpr int kHardwareFrameSize = 31;
// Most bytes a 16-bit length field counts.
constexpr size_t kMax16 = 0xFFFF;

// For speeds above 255, the position in this table is the code that is sent: 260 maps to 7 and 280
// maps to 9.
const int kPrintSpeeds[] = {300, 250, 220, 200, 180, 150, 120, 260, 270, 280, 290};

void PutU16BE(unsigned char* p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

void PutU32BE(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// 300 is code 0. Speeds up to 255 are sent as their own value, so 250 goes out as 250, not as its
// table index 1. Larger speeds use MapPrintSpeedCode.
unsigned char SpeedCode(int speed)
{
    if (speed == 300)
        return 0;
    if (speed <= 255)
        return static_cast<unsigned char>(speed);
    return static_cast<unsigned char>(MapPrintSpeedCode(speed));
}

// Unknown modes, including 0, send 00.
unsigned char CutModeCode(int mode)
{
    switch (mode) {
    case 1: return 0x68;
    case 2: return 0x66;
    case 3: return 0x72;
    default: return 0x00;
    }
}

// 1F 28 10 fn n XOR(name) name: the font commands whose length counts only the name.
CommandFrame FontNameFrame(unsigned fn, const char* name)
{
    // Length16 fails the frame for a name over 0xFFFF bytes. Example: name "A" gives 1F 28 10 fn
    // 01 00 41 41, because the XOR of one byte is that byte.
    size_t n = TextLength(name);
    CommandFrame f(n + 7);
    f.Byte(0x1F).Byte(0x28).Byte(0x10).Byte(fn).Length16(n);
    f.Byte(XorOf(reinterpret_cast<const unsigned char*>(name), n)).Raw(name, n);
    return f;
}

// The MQTT letter commands that carry one text and its 00. An empty text travels
// in the printer's short form, whose length covers the letter and three zero bytes.
CommandFrame MqttTextFrame(unsigned letter, const char* text, bool shortFormWhenEmpty)
{
    size_t n = TextLength(text);
    if (n == 0 && shortFormWhenEmpty) {
        CommandFrame f(10);
        f.Byte(0x1F).Byte(0x28).Byte(0x54).Byte(0x04).Byte(0x00).Byte(letter);
        f.Byte(0).Byte(0).Byte(0).Byte(0);
        return f;
    }
    // Non-empty text travels as the letter, the text and 00, so "ab" gives a length field of 04
    // 00.
    CommandFrame data(n + 2);
    data.Byte(letter).TextZ(text);
    return VendorFrame(0x54, data);
}

CommandFrame GprsFrame(unsigned letter, const char* text)
{
    // No terminator here: the data is the letter and the text, so the length is the text length
    // plus 1.
    CommandFrame data(TextLength(text) + 1);
    data.Byte(letter).Text(text);
    return VendorFrame(0x67, data);
}

// One request packet around the data, written whole. The data here is at most 200 bytes.
bool SendPacket(VQIOHolder& holder, uint16_t subCommand, const CommandFrame& data)
{
    // Fixed stack buffer for the header plus at most 200 data bytes; failed or larger data is
    // refused before anything is built.
    unsigned char packet[kProtoHeaderSize + 200];
    if (!data.Ok() || data.Size() > sizeof(packet) - kProtoHeaderSize)
        return false;
    // The parameter is always 0 for these requests.
    int length = BuildProtoPackage(kProtoCommandRequest, subCommand, 0, uint16_t(data.Size()), data.Data(), packet);
    return holder.Write(packet, length, kWriteMs) == length;
}

}  // namespace

// memset zeroes every field, so each set flag starts off. Only the fields whose flag a caller
// raises get a mask bit in BuildSettingsFrame.
void VQHardwareSettings::Clear() { std::memset(this, 0, sizeof(*this)); }

int MapPrintSpeedCode(int speed)
{
    // Speeds of 255 or less, and speeds missing from the table, are returned unchanged.
    if (speed > 255) {
        for (int i = 0; i < int(sizeof(kPrintSpeeds) / sizeof(kPrintSpeeds[0])); ++i)
            if (kPrintSpeeds[i] == speed)
                return i;
    }
    return speed;
}

int BuildSettingsFrame(const VQHardwareSettings& s, unsigned char* out, int capacity, int* frameSize, int* written)
{
    // frameSize is reported even when out is null or too small, so a caller can learn the needed
    // size. In that case written and the return value are 0.
    if (frameSize)
        *frameSize = kHardwareFrameSize;
    int result = 0;
    if (out && capacity >= kHardwareFrameSize) {
        // Frame order differs from the record's: cover lock is item 11, font enlargement 12.
        const int32_t flags[14] = {s.setBluetoothFunction, s.setCutterFunction, s.setMaxHeatDots, s.setHeatOnTime,
                                   s.setHeatOffTime, s.setPaperEndingFunction, s.setUsbFunction, s.setCutBeep,
                                   s.setPrintSpeed, s.setPrintMode, s.setCutMode, s.setCoverLockMode,
                                   s.setFontMaxEnlargement, s.setMotorStepDetection};
        // Bit i is set for the i-th flag above. Flagging only the print speed (item 8) gives mask
        // 0x00000100, written big-endian as 00 00 01 00.
        uint32_t mask = 0;
        for (int i = 0; i < 14; ++i)
            if (flags[i])
                mask |= 1u << i;
        unsigned char* f = out;
        // Zeroing first leaves bytes 6 to 9 at 00, because no field writes them.
        std::memset(f, 0, kHardwareFrameSize);
        f[0] = 0x1F;
        f[1] = 0x53;
        PutU32BE(f + 2, mask);
        f[10] = 0x13;
        f[11] = static_cast<unsigned char>(s.bluetoothFunction);
        f[12] = static_cast<unsigned char>(s.cutterFunction);
        // Stored in units of 8 dots: 384 becomes 48.
        f[13] = static_cast<unsigned char>(s.maxHeatDots / 8);
        PutU16BE(f + 14, static_cast<unsigned>(s.heatOnTime));
        PutU16BE(f + 16, static_cast<unsigned>(s.heatOffTime));
        f[18] = static_cast<unsigned char>(s.paperEndingFunction);
        f[19] = static_cast<unsigned char>(s.usbFunction);
        // The count goes into bits 25–31, the on-time into bits 12–23 and the off-time into bits
        // 0–11, each masked to its width. Example: count 2, on 100, off 50 gives 0x04064032.
        uint32_t beep = ((uint32_t(s.cutBeepCount) & 0x7F) << 25) | ((uint32_t(s.cutBeepOnTime) & 0xFFF) << 12) |
                        (uint32_t(s.cutBeepOffTime) & 0xFFF);
        PutU32BE(f + 20, beep);
        f[24] = SpeedCode(s.printSpeed);
        f[25] = static_cast<unsigned char>(s.printMode);
        f[26] = CutModeCode(s.cutMode);
        f[27] = static_cast<unsigned char>(s.coverLockMode);
        f[28] = static_cast<unsigned char>(s.fontMaxEnlargement);
        f[29] = static_cast<unsigned char>(s.motorStepDetection);
        // The check covers bytes 11 to 29, the value fields; it leaves out the prefix, the mask
        // and byte 10.
        f[30] = XorOf(f + 11, 19);
        result = kHardwareFrameSize;
    }
    if (written)
        *written = result;
    return result;
}

bool WrapSettingCommand(const unsigned char* payload, int length, unsigned char* out, int capacity, int* total)
{
    // total is set before validation, so it reports the needed size (length + 6) even when the
    // call fails.
    if (total)
        *total = length + 6;
    // The length field carries length + 1 in 16 bits.
    if (length < 0 || length > 0xFFFE || !out || capacity < length + 6 || (length > 0 && !payload))
        return false;
    // Same layout as WrappedFrame. Example: length 3 gives 1F 28 0F 04 00, the three payload bytes
    // and their XOR, 9 bytes in all.
    out[0] = 0x1F;
    out[1] = 0x28;
    out[2] = 0x0F;
    out[3] = static_cast<unsigned char>(length + 1);
    out[4] = static_cast<unsigned char>((length + 1) >> 8);
    if (length > 0)
        std::memcpy(out + 5, payload, size_t(length));
    // With length 0, XorOf returns 00, so the frame is 1F 28 0F 01 00 00.
    out[length + 5] = XorOf(payload, size_t(length));
    return true;
}

unsigned char VQIOSettingPackage::XorChecksum(const unsigned char* data, int count)
{
    // Zero or negative counts give 00.
    return count > 0 ? XorOf(data, size_t(count)) : 0;
}

bool VQIOSettingPackage::SetHardwareSettings(const VQHardwareSettings& settings)
{
    unsigned char frame[kHardwareFrameSize];
    int size = 0;
    int written = 0;
    // Both outputs must report the full 31 bytes; any other value means the frame was not built.
    BuildSettingsFrame(settings, frame, sizeof(frame), &size, &written);
    if (size != kHardwareFrameSize || written != kHardwareFrameSize)
        return false;
    return Write(frame, kHardwareFrameSize, kWriteMs) == kHardwareFrameSize;
}

bool VQIOSettingPackage::SetWiFiSSIDAndPassword(const char* ssid, const char* password)
{
    size_t l = TextLength(ssid);
    size_t m = TextLength(password);
    CommandFrame payload(l + m + 6);
    // Length8 fails the frame for an SSID or password over 255 bytes, and SendFrame then writes
    // nothing.
    payload.Byte(0x1F).Byte(0x77).Length8(l).Raw(ssid, l);
    if (m > 0)
        payload.Byte(0x03).Byte(0x01);  // WPA2-PSK with AES
    else
        payload.Byte(0x00).Byte(0x00);
    payload.Length8(m).Raw(password, m);
    return SendFrame(*this, WrappedFrame(payload), kWriteMs);
}

bool VQIOSettingPackage::SetBasicParameters(int codePage, int baudRateIndex, int parityIndex, int fontTypeIndex,
                                            int densityCode, int charsPerLineIndex, int buzzerEnabled,
                                            int drawerEnabled, int cutterEnabled)
{
    // The printer takes "function off" flags: 01 disables.
    CommandFrame payload(11);
    // Byte keeps the low 8 bits of each int argument. The byte order differs from the argument
    // order: the baud index comes first and the code page comes late.
    payload.Byte(0x1F).Byte(0x73).Byte(baudRateIndex);
    payload.Byte(cutterEnabled ? 0 : 1).Byte(buzzerEnabled ? 0 : 1).Byte(drawerEnabled ? 0 : 1);
    payload.Byte(charsPerLineIndex).Byte(densityCode).Byte(codePage).Byte(parityIndex).Byte(fontTypeIndex);
    return SendFrame(*this, WrappedFrame(payload), kWriteMs);
}

bool VQIOSettingPackage::SetBasicParametersPacket(int baudRate, int codePage, int densityCode, int fontTypeIndex,
                                                  int lineFeedIndex, int idleTime, int powerOffTime, int maxFeedLength,
                                                  int pageLength)
{
    // The baud rate travels big-endian, the four 16-bit values little-endian.
    CommandFrame data(16);
    // 16 data bytes: 4 for the baud rate, 4 single bytes and 8 for the 16-bit values. SendPacket
    // sends them as request sub-command 0x60.
    data.U32BE(uint32_t(baudRate)).Byte(codePage).Byte(densityCode).Byte(fontTypeIndex).Byte(lineFeedIndex);
    data.U16LE(unsigned(idleTime)).U16LE(unsigned(powerOffTime)).U16LE(unsigned(maxFeedLength)).U16LE(unsigned(pageLength));
    return SendPacket(*this, 0x60, data);
}

bool VQIOSettingPackage::SetSystemNameAndSerialNumber(const char* systemName, const char* serialNumber)
{
    // Each text is cut to 99 bytes, and its terminator is added after it.
    size_t name = TextLength(systemName, 99);
    size_t serial = TextLength(serialNumber, 99);
    CommandFrame data(name + serial + 6);
    // Example: name "AB" with no serial gives 41 42 00 00 00 00 00 00, which is the name's
    // terminator plus the five explicit zero bytes.
    data.TextZ(systemName, 99);
    // Without a serial number the printer expects the name and six zero bytes.
    if (serial > 0)
        data.TextZ(serialNumber, 99);
    else
        data.Byte(0).Byte(0).Byte(0).Byte(0).Byte(0);
    return SendPacket(*this, 0x64, data);
}

bool VQIOSettingPackage::WriteFontFile(const char* name, const unsigned char* data, unsigned length)
{
    size_t n = TextLength(name);
    // The whole command goes out in one write, whose count is an int.
    if (n > 0xFFFF || size_t(length) > size_t(INT_MAX) - 12 - n)
        return false;
    // Layout: 1F 28 10 0B, the name length as 16-bit LE, the data length as 32-bit LE, the XOR of
    // the name, the XOR of the data, the name, then the data. These are the 12 fixed bytes counted
    // above.
    CommandFrame f(n + length + 12);
    f.Byte(0x1F).Byte(0x28).Byte(0x10).Byte(0x0B).Length16(n).U32LE(length);
    f.Byte(XorOf(reinterpret_cast<const unsigned char*>(name), n)).Byte(XorOf(data, length));
    // A null data pointer with a nonzero length fails the frame, so nothing is sent.
    f.Raw(name, n).Raw(data, length);
    return SendFrame(*this, f, kFontFileWriteMs);
}

bool VQIOSettingPackage::DeleteFontFile(const char* name) { return SendFrame(*this, FontNameFrame(0x0C, name), kWriteMs); }

bool VQIOSettingPackage::SetDefaultFont(const char* name) { return SendFrame(*this, FontNameFrame(0x0F, name), kWriteMs); }

int64_t VQIOSettingPackage::QueryFontDirFreeSpace(const char* directory, unsigned timeoutMs)
{
    CommandFrame request = FontNameFrame(0x0E, directory);
    if (!request.Ok())
        return -1;
    // Unread bytes are dropped first, so the reply read next belongs to this request.
    ClearReadBuffer();
    if (!SendFrame(*this, request, kWriteMs))
        return -1;
    char reply[256];
    std::memset(reply, 0, sizeof(reply));
    // At most 255 bytes are read into the zeroed buffer, so reply[255] stays 00 and strtoll sees a
    // terminated string.
    int got = ReadUntilByte(reinterpret_cast<unsigned char*>(reply), 255, timeoutMs, 0);
    // No bytes or a read error give -1. A reply with no leading number parses as 0, and "0x10"
    // parses as 16.
    if (got <= 0)
        return -1;
    // Decimal, 0x hexadecimal or 0 octal, as the printer may send any of them.
    return std::strtoll(reply, nullptr, 0);
}

bool VQIOSettingPackage::ReadFontFileList(const char* directory, unsigned char* reply, int capacity,
                                          int* replyLength, unsigned timeoutMs)
{
    CommandFrame request = FontNameFrame(0x08, directory);
    if (!request.Ok())
        return false;
    ClearReadBuffer();
    if (!SendFrame(*this, request, kWriteMs))
        return false;
    // The caller's buffer is zeroed first, so a reply shorter than capacity is followed by 00
    // bytes.
    if (reply && capacity > 0)
        std::memset(reply, 0, size_t(capacity));
    int got = ReadUntilByte(reply, capacity, timeoutMs, 0);
    if (got <= 0)
        return false;
    // replyLength is written only on success.
    if (replyLength)
        *replyLength = got;
    return true;
}

bool VQIOSettingPackage::SetReceivedTicketAlarm(int alarmType, int enabled, int startupWaitMs, int durationMs,
                                                int onMs, int offMs)
{
    // 19 bytes: 02, type, enabled, then four 32-bit little-endian times. SetWebSocketSSLOption
    // also uses FunctionFrame 0x16, but its data starts with 04 instead of 02.
    CommandFrame data(19);
    data.Byte(0x02).Byte(alarmType).Byte(enabled);
    data.U32LE(uint32_t(startupWaitMs)).U32LE(uint32_t(durationMs)).U32LE(uint32_t(onMs)).U32LE(uint32_t(offMs));
    return SendFrame(*this, FunctionFrame(0x16, data), kWriteMs);
}

bool VQIOSettingPackage::SetPrinterManufacturer(const char* name)
{
    CommandFrame data(128);
    // The name is cut to 128 bytes and sent with no terminator.
    data.Text(name, 128);
    return SendFrame(*this, FunctionFrame(0x04, data), kWriteMs);
}

bool VQIOSettingPackage::SetLabelCmdSet(int index)
{
    static const unsigned char letters[] = {'T', 'E', 'C', 'N', 'Z', 'J'};
    // Only indexes 0 to 5 exist; any other index sends nothing.
    if (index < 0 || index >= int(sizeof(letters)))
        return false;
    CommandFrame data(2);
    // The letter follows 43, framed as 1F 28 4C 03 00 43 letter XOR.
    data.Byte(0x43).Byte(letters[index]);
    return SendFrame(*this, LabelFrame(data), kWriteMs);
}

bool VQIOSettingPackage::SetCutterSteps(int homeSteps, int fullCutSteps, int halfCutSteps)
{
    CommandFrame data(9);
    // Each count keeps its low 24 bits, sent big-endian: 1000 becomes 00 03 E8.
    data.U24BE(unsigned(homeSteps)).U24BE(unsigned(fullCutSteps)).U24BE(unsigned(halfCutSteps));
    return SendFrame(*this, VendorFrame(0x43, data), kWriteMs);
}

bool VQIOSettingPackage::SetR7Q4DIPSwitch(bool a1, bool a2, bool a3, bool a4, bool a5, bool a6, bool a7, bool a8,
                                          bool b1, bool b2, bool b3, bool b4, bool b5, bool b6, bool b7, bool b8)
{
    // Memory switches 9 and 10, each written bit 8 first.
    const bool bank1[8] = {a8, a7, a6, a5, a4, a3, a2, a1};
    const bool bank2[8] = {b8, b7, b6, b5, b4, b3, b2, b1};
    CommandFrame data(18);
    // 18 bytes: 09, eight ASCII digits, 0A, then eight more. Example: with only a1 set, the first
    // bank is 09 followed by "00000001".
    data.Byte(0x09);
    for (bool on : bank1)
        data.Byte(on ? '1' : '0');
    data.Byte(0x0A);
    for (bool on : bank2)
        data.Byte(on ? '1' : '0');
    return SendFrame(*this, UserSettingFrame(0x03, data), kWriteMs);
}

bool VQIOSettingPackage::SetUserDefinedQrcode(const char* text)
{
    CommandFrame data(TextLength(text));
    // No terminator: the length field is just the text length.
    data.Text(text);
    return SendFrame(*this, VendorFrame(0x71, data), kWriteMs);
}

bool VQIOSettingPackage::SetMqttServer(const char* host, int port)
{
    CommandFrame data(TextLength(host) + 4);
    // 53, the host, 00, then the port as big-endian 16 bits: 1883 becomes 07 5B.
    data.Byte(0x53).TextZ(host).U16BE(unsigned(port));
    return SendFrame(*this, VendorFrame(0x54, data), kWriteMs);
}

// The client id and the three topic setters use the short form for empty text. The test web setter
// always sends the letter and 00.
bool VQIOSettingPackage::SetMqttClientId(const char* text) { return SendFrame(*this, MqttTextFrame(0x43, text, true), kWriteMs); }

bool VQIOSettingPackage::SetMqttTestWeb(const char* text) { return SendFrame(*this, MqttTextFrame(0x44, text, false), kWriteMs); }

bool VQIOSettingPackage::SetMqttChildSubscribeTopic(const char* text)
{
    return SendFrame(*this, MqttTextFrame(0x69, text, true), kWriteMs);
}

bool VQIOSettingPackage::SetMqttHeartbeatPublishTopic(const char* text)
{
    return SendFrame(*this, MqttTextFrame(0x68, text, true), kWriteMs);
}

bool VQIOSettingPackage::SetMqttTicketReplayPublishTopic(const char* text)
{
    return SendFrame(*this, MqttTextFrame(0x72, text, true), kWriteMs);
}

bool VQIOSettingPackage::SetMqttNtpServer(const char* server, int timeZone)
{
    CommandFrame data(TextLength(server) + 3);
    // The time zone keeps its low 8 bits, so -8 goes out as F8.
    data.Byte(0x54).TextZ(server).Byte(unsigned(timeZone));
    return SendFrame(*this, VendorFrame(0x54, data), kWriteMs);
}

bool VQIOSettingPackage::SetMqttSubscribeTopic(int value)
{
    // Two XOR-checked frames of 8 bytes each, one per letter, go out in one write; a failure in
    // either one means nothing is sent.
    CommandFrame both(16);
    for (unsigned letter : {0x54u, 0x49u}) {
        CommandFrame data(2);
        data.Byte(letter).Byte(unsigned(value));
        // Each frame is 1F 28 54 03 00, the letter, the value, and the XOR of letter and value.
        both.Append(XorCheckedFrame(0x54, data));
    }
    return SendFrame(*this, both, kWriteMs);
}

bool VQIOSettingPackage::SetMqttTlsCaCertificate(const unsigned char* data, unsigned length)
{
    // Refused before the caller's block is copied.
    if (size_t(length) + 3 > kMax16)
        return false;
    CommandFrame body(size_t(length) + 3);
    // A null data pointer with a nonzero length fails the frame.
    body.Byte(0x4E).Byte(0x50).Byte(0x4B).Raw(data, length);
    return SendFrame(*this, VendorFrame(0x54, body), kWriteMs);
}

bool VQIOSettingPackage::SetMqttUsernameAndPassword(const char* first, const char* second)
{
    CommandFrame data(TextLength(first) + TextLength(second) + 1);
    // The first text ends with 00 and the second does not, so "u" and "p" give 75 00 70.
    data.TextZ(first).Text(second);
    return SendFrame(*this, VendorFrame(0x51, data), kWriteMs);
}

bool VQIOSettingPackage::SetMqtt2YunConnection(const char* server, int port, const char* username,
                                               const char* password, const char* clientId)
{
    CommandFrame data(TextLength(server) + TextLength(username) + TextLength(password) + TextLength(clientId) + 7);
    // FF and the big-endian port come first, then the server, client id, username and password,
    // each followed by 00. The 7 reserved bytes are those 3 bytes plus the four terminators.
    data.Byte(0xFF).U16BE(unsigned(port));
    data.TextZ(server).TextZ(clientId).TextZ(username).TextZ(password);
    return SendFrame(*this, VendorFrame(0x51, data), kWriteMs);
}

bool VQIOSettingPackage::SetMqttTlsOption(int type, const unsigned char* ca, unsigned caLength,
                                          const unsigned char* clientCertificate, unsigned certificateLength,
                                          const unsigned char* clientKey, unsigned keyLength, const char* keyPassword)
{
    size_t p = TextLength(keyPassword);
    // 9 fixed bytes: the type and four 16-bit little-endian lengths. Checking the total against
    // 0xFFFF keeps FunctionFrame's length field from failing.
    size_t d = size_t(caLength) + certificateLength + keyLength + p + 9;
    if (d > kMax16)
        return false;
    CommandFrame data(d);
    data.Byte(unsigned(type));
    data.Length16(caLength).Length16(certificateLength).Length16(keyLength).Length16(p);
    data.Raw(ca, caLength).Raw(clientCertificate, certificateLength).Raw(clientKey, keyLength).Raw(keyPassword, p);
    return SendFrame(*this, FunctionFrame(0x07, data), kWriteMs);
}

bool VQIOSettingPackage::SetWebSocketSSLOption(const unsigned char* certificate, unsigned certificateLength,
                                               const unsigned char* key, unsigned keyLength, const char* password)
{
    size_t p = TextLength(password);
    // 7 fixed bytes: 04 and three 16-bit little-endian lengths.
    size_t c = size_t(certificateLength) + keyLength + p + 7;
    if (c > kMax16)
        return false;
    CommandFrame data(c);
    data.Byte(0x04);
    data.Length16(certificateLength).Length16(keyLength).Length16(p);
    data.Raw(certificate, certificateLength).Raw(key, keyLength).Raw(password, p);
    return SendFrame(*this, FunctionFrame(0x16, data), kWriteMs);
}

bool VQIOSettingPackage::SetWifiSsid(const char* ssid, bool noEncryption, bool wpa, bool wep,
                                     int wpaAuthenticationIndex, int wpaAlgorithmIndex, const char* wpaKey,
                                     int wepAuthenticationIndex, const char* wepKey)
{
    unsigned b1 = 0;
    unsigned b2 = 0;
    const char* key = nullptr;
    // The first set flag decides; no flag at all is an open network too.
    if (noEncryption) {
        key = nullptr;
    } else if (wpa) {
        // Only WPA-PSK (0) and WPA2-PSK (1) exist; any other index would land on
        // another security pair (-1 reads as WEP shared key).
        if (wpaAuthenticationIndex != 0 && wpaAuthenticationIndex != 1)
            return false;
        key = wpaKey;
        // WPA-PSK (0) becomes 02 and WPA2-PSK (1) becomes 03. The algorithm index is sent as
        // given, low 8 bits only.
        b1 = unsigned(wpaAuthenticationIndex + 2);
        b2 = unsigned(wpaAlgorithmIndex);
    } else if (wep) {
        key = wepKey;
        // A nonzero authentication index sends 01 00; zero sends 00 01.
        b1 = wepAuthenticationIndex != 0 ? 0x01 : 0x00;
        b2 = wepAuthenticationIndex != 0 ? 0x00 : 0x01;
    }
    size_t l = TextLength(ssid);
    // The key is cut to 99 bytes. For an open network the null key gives length 0 and no key
    // bytes.
    size_t k = TextLength(key, 99);
    CommandFrame payload(l + k + 6);
    // Layout: 1F 77, the SSID length byte, the SSID, two security bytes, the key length byte, then
    // the key.
    payload.Byte(0x1F).Byte(0x77).Length8(l).Raw(ssid, l).Byte(b1).Byte(b2).Length8(k).Raw(key, k);
    return SendFrame(*this, WrappedFrame(payload), kWriteMs);
}

bool VQIOSettingPackage::SetWiFiP2PSSIDAndPassword(const char* postfix, const char* password)
{
    // Each text is cut to 128 bytes and ends with 00.
    CommandFrame data(TextLength(postfix, 128) + TextLength(password, 128) + 2);
    data.TextZ(postfix, 128).TextZ(password, 128);
    return SendFrame(*this, FunctionFrame(0x05, data), kWriteMs);
}

bool VQIOSettingPackage::SetNetworkIPConfiguration(int interfaceNumber, bool fixed, const unsigned char* ip,
                                                   const unsigned char* subnetMask, const unsigned char* gateway,
                                                   const unsigned char* dns1, const unsigned char* dns2)
{
    // With fixed set, a null address pointer fails the frame, because Raw refuses null data with a
    // length.
    CommandFrame payload(fixed ? 24 : 4);
    // Without fixed, the payload is just these 4 bytes. With it, 20 address bytes follow in this
    // order: ip, mask, gateway, dns1, dns2.
    payload.Byte(0x1F).Byte(0x49).Byte(unsigned(interfaceNumber)).Byte(fixed ? 1 : 0);
    if (fixed)
        payload.Raw(ip, 4).Raw(subnetMask, 4).Raw(gateway, 4).Raw(dns1, 4).Raw(dns2, 4);
    return SendFrame(*this, WrappedFrame(payload), kWriteMs);
}

bool VQIOSettingPackage::SetPrinterNetworkName(const char* name)
{
    CommandFrame payload(TextLength(name, 128) + 3);
    // The name is cut to 128 bytes and followed by 00.
    payload.Byte(0x1F).Byte(0x4E).TextZ(name, 128);
    return SendFrame(*this, WrappedFrame(payload), kWriteMs);
}

bool VQIOSettingPackage::SetBluetoothNameAndPassword(const char* name, const char* pin)
{
    CommandFrame payload(TextLength(name, 99) + TextLength(pin, 99) + 4);
    // The name and PIN are each cut to 99 bytes and end with 00.
    payload.Byte(0x1F).Byte(0x42).TextZ(name, 99).TextZ(pin, 99);
    return SendFrame(*this, WrappedFrame(payload), kWriteMs);
}

bool VQIOSettingPackage::SetUsbString(const char* vendor, const char* device)
{
    CommandFrame payload(TextLength(vendor, 31) + TextLength(device, 31) + 4);
    // The vendor and device strings are each cut to 31 bytes and end with 00.
    payload.Byte(0x1F).Byte(0x55).TextZ(vendor, 31).TextZ(device, 31);
    return SendFrame(*this, WrappedFrame(payload), kWriteMs);
}

bool VQIOSettingPackage::SetUsbVidAndPid(int vid, int pid)
{
    CommandFrame payload(6);
    // Both IDs are sent big-endian, low 16 bits only: vid 0x1234 becomes 12 34.
    payload.Byte(0x1F).Byte(0x75).U16BE(unsigned(vid)).U16BE(unsigned(pid));
    return SendFrame(*this, WrappedFrame(payload), kWriteMs);
}

bool VQIOSettingPackage::SetUsbFlashDiskUrl(const char* address)
{
    CommandFrame payload(TextLength(address, 4096) + 3);
    // At most 4096 text bytes plus 3 fixed bytes, so the wrapper's 16-bit length field always
    // fits.
    payload.Byte(0x1F).Byte(0x4C).TextZ(address, 4096);
    return SendFrame(*this, WrappedFrame(payload), kWriteMs);
}

// The APN name, username and password setters differ only in the letter byte passed to GprsFrame.
bool VQIOSettingPackage::SetGprsApnName(const char* text) { return SendFrame(*this, GprsFrame(0x4E, text), kWriteMs); }

bool VQIOSettingPackage::SetGprsApnUsername(const char* text) { return SendFrame(*this, GprsFrame(0x55, text), kWriteMs); }

bool VQIOSettingPackage::SetGprsApnPassword(const char* text) { return SendFrame(*this, GprsFrame(0x50, text), kWriteMs); }
