#pragma once
// The printer's stored settings as vendor command frames. Each encoder builds one
// complete command and hands it to the held transport in one write (10000 ms);
// true only when the transport took every byte. Data that its length field cannot
// carry, or a failed allocation, returns false with nothing written. Strings are
// NUL-ended byte strings (the pages pass UTF-8).
#include "vqioholder.h"

#include <cstdint>

// The options of the 31-byte 1F 53 hardware frame: 14 presence flags (non-zero =
// apply the option), then the 16 values.
struct VQHardwareSettings {
    int32_t setBluetoothFunction;
    int32_t setCutterFunction;
    int32_t setMaxHeatDots;
    int32_t setHeatOnTime;
    int32_t setHeatOffTime;
    int32_t setPaperEndingFunction;
    int32_t setUsbFunction;
    int32_t setCutBeep;
    int32_t setPrintSpeed;
    int32_t setPrintMode;
    int32_t setCutMode;
    int32_t setFontMaxEnlargement;
    int32_t setCoverLockMode;
    int32_t setMotorStepDetection;
    int32_t bluetoothFunction;
    int32_t cutterFunction;
    int32_t maxHeatDots;
    int32_t heatOnTime;
    int32_t heatOffTime;
    int32_t paperEndingFunction;
    int32_t usbFunction;
    int32_t cutBeepCount;
    int32_t cutBeepOnTime;
    int32_t cutBeepOffTime;
    int32_t printSpeed;
    int32_t printMode;
    int32_t cutMode;
    int32_t fontMaxEnlargement;
    int32_t coverLockMode;
    int32_t motorStepDetection;

    void Clear();
};

// Writes the 31-byte hardware frame and returns 31; with a capacity below 31 (or no
// buffer) writes nothing and returns 0. *frameSize is always 31, *written the result.
int BuildSettingsFrame(const VQHardwareSettings& settings, unsigned char* out, int capacity,
                       int* frameSize = nullptr, int* written = nullptr);

// A speed above 255 that the speed table lists becomes its position (260 -> 7);
// anything else is returned unchanged.
int MapPrintSpeedCode(int speed);

// 1F 28 0F pL pH payload XOR into out. *total is always length + 6; false (nothing
// written) when the capacity is smaller, or the payload does not fit the 16-bit length.
bool WrapSettingCommand(const unsigned char* payload, int length, unsigned char* out, int capacity, int* total);

class VQIOSettingPackage : public VQIOHolder {
public:
    VQIOSettingPackage() = default;
    explicit VQIOSettingPackage(VQIO* transport) : VQIOHolder(transport) {}

    // 8-bit XOR of the bytes; 00 for none.
    static unsigned char XorChecksum(const unsigned char* data, int count);

    bool SetHardwareSettings(const VQHardwareSettings& settings);
    // SSID and password of at most 255 bytes each; an empty password means an open network.
    bool SetWiFiSSIDAndPassword(const char* ssid, const char* password);

    // Device settings.
    bool SetBasicParameters(int codePage, int baudRateIndex, int parityIndex, int fontTypeIndex, int densityCode,
                            int charsPerLineIndex, int buzzerEnabled, int drawerEnabled, int cutterEnabled);
    // The same settings as one protocol packet: the baud rate itself, then the times and lengths.
    bool SetBasicParametersPacket(int baudRate, int codePage, int densityCode, int fontTypeIndex, int lineFeedIndex,
                                  int idleTime, int powerOffTime, int maxFeedLength, int pageLength);
    // Each cut to 99 bytes; sent as one protocol packet.
    bool SetSystemNameAndSerialNumber(const char* systemName, const char* serialNumber);
    // Written with 100000 ms: font files are large.
    bool WriteFontFile(const char* name, const unsigned char* data, unsigned length);
    bool DeleteFontFile(const char* name);
    bool SetDefaultFont(const char* name);
    // Free bytes of the printer's font directory, -1 when no reply came.
    int64_t QueryFontDirFreeSpace(const char* directory, unsigned timeoutMs);
    // The directory listing up to and including its 00 byte; true when at least one byte came.
    bool ReadFontFileList(const char* directory, unsigned char* reply, int capacity, int* replyLength,
                          unsigned timeoutMs);
    bool SetReceivedTicketAlarm(int alarmType, int enabled, int startupWaitMs, int durationMs, int onMs, int offMs);
    // The name is cut to 128 bytes.
    bool SetPrinterManufacturer(const char* name);
    // Index 0-5 (TSC/TSPL, EPL, CPCL, ESC/POS, ZPL, JPL); false for any other.
    bool SetLabelCmdSet(int index);
    bool SetCutterSteps(int homeSteps, int fullCutSteps, int halfCutSteps);
    // Switch 1 to 8 of the first bank, then of the second.
    bool SetR7Q4DIPSwitch(bool a1, bool a2, bool a3, bool a4, bool a5, bool a6, bool a7, bool a8, bool b1, bool b2,
                          bool b3, bool b4, bool b5, bool b6, bool b7, bool b8);
    bool SetUserDefinedQrcode(const char* text);

    // MQTT.
    bool SetMqttServer(const char* host, int port);
    bool SetMqttClientId(const char* text);
    bool SetMqttTestWeb(const char* text);
    // A null text counts as empty.
    bool SetMqttChildSubscribeTopic(const char* text);
    bool SetMqttHeartbeatPublishTopic(const char* text);
    bool SetMqttTicketReplayPublishTopic(const char* text);
    bool SetMqttNtpServer(const char* server, int timeZone);
    bool SetMqttSubscribeTopic(int value);
    bool SetMqttTlsCaCertificate(const unsigned char* data, unsigned length);
    bool SetMqttUsernameAndPassword(const char* first, const char* second);
    bool SetMqtt2YunConnection(const char* server, int port, const char* username, const char* password,
                               const char* clientId);
    // A null key password counts as empty.
    bool SetMqttTlsOption(int type, const unsigned char* ca, unsigned caLength, const unsigned char* clientCertificate,
                          unsigned certificateLength, const unsigned char* clientKey, unsigned keyLength,
                          const char* keyPassword);
    bool SetWebSocketSSLOption(const unsigned char* certificate, unsigned certificateLength, const unsigned char* key,
                               unsigned keyLength, const char* password);

    // Wi-Fi, network, Bluetooth, USB, GPRS.
    // The first set flag chooses the security; keys are cut to 99 bytes, the SSID is at most 255.
    // With wpa chosen, an authentication index other than 0 (WPA-PSK) or 1 (WPA2-PSK) is
    // refused: false, nothing written.
    bool SetWifiSsid(const char* ssid, bool noEncryption, bool wpa, bool wep, int wpaAuthenticationIndex,
                     int wpaAlgorithmIndex, const char* wpaKey, int wepAuthenticationIndex, const char* wepKey);
    // Each string cut to 128 bytes.
    bool SetWiFiP2PSSIDAndPassword(const char* postfix, const char* password);
    // Interface 0 Ethernet, 1 Wi-Fi; the five 4-byte addresses are read only when fixed.
    bool SetNetworkIPConfiguration(int interfaceNumber, bool fixed, const unsigned char* ip,
                                   const unsigned char* subnetMask, const unsigned char* gateway,
                                   const unsigned char* dns1, const unsigned char* dns2);
    // Cut to 128 bytes.
    bool SetPrinterNetworkName(const char* name);
    // Each cut to 99 bytes.
    bool SetBluetoothNameAndPassword(const char* name, const char* pin);
    // Each cut to 31 bytes.
    bool SetUsbString(const char* vendor, const char* device);
    bool SetUsbVidAndPid(int vid, int pid);
    // Cut to 4096 bytes.
    bool SetUsbFlashDiskUrl(const char* address);
    bool SetGprsApnName(const char* text);
    bool SetGprsApnUsername(const char* text);
    bool SetGprsApnPassword(const char* text);
};
