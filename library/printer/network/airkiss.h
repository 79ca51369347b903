#pragma once
// AirKiss provisioning: the network name and password travel as the lengths of
// zero-filled broadcast datagrams; the device answers with the random byte.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// CRC-8/MAXIM (reflected polynomial 0x31, initial 0, no final XOR).
uint8_t Crc8Maxim(const unsigned char* data, size_t length);

// Longest SSID + password + 1, and longest password: both are sent as one byte.
constexpr size_t kAirkissMaxLength = 255;

// The datagram lengths for one cycle: guide, magic and data fields; empty when the
// SSID and password do not fit kAirkissMaxLength.
std::vector<uint32_t> AirkissEncode(const std::string& ssid, const std::string& password, uint8_t randomByte);

class AirkissSender {
public:
    static constexpr int kGuideRepeats = 50;
    static constexpr int kMagicRepeats = 20;
    static constexpr int kDataRepeats = 30;
    static constexpr int kEchoThreshold = 20;

    static AirkissSender& Instance();

    // Serialised; 1 when a device echoed the random byte often enough, else 0.
    int ConfigWireless(const char* ssid, const char* password, unsigned timeoutMs);
    void Cancel() { cancel = true; }

    // Test seams: where the datagrams go and where they leave from (default
    // 255.255.255.255, both port 10000), and the random byte of the next call (0 = draw one).
    void SetTargetForTest(const std::string& address, int port, int localPort);
    void SetNextRandomByteForTest(uint8_t value) { forcedRandom = value; }
    uint8_t LastRandomByte() const { return randomByte; }

private:
    int Send(const std::string& ssid, const std::string& password, unsigned timeoutMs);
    uint8_t DrawRandomByte();

    std::mutex callMutex;
    std::mutex settingsMutex;
    std::string targetAddress = "255.255.255.255";
    int targetPort = 10000;
    int localPort = 10000;
    std::atomic<bool> cancel{false};
    std::atomic<uint8_t> forcedRandom{0};
    std::atomic<uint8_t> randomByte{0};
};
