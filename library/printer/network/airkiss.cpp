/*
 * Encodes a network name and password as the lengths of zero-filled UDP datagrams and sends them
 * until a device echoes the random byte. AirkissEncode turns the SSID and password into guide,
 * magic and data fields of lengths. Send draws the random byte, opens a UDP exchange on the
 * configured target and starts a receiver that counts echoed bytes. It then cycles through the
 * length list until success, cancel, the deadline or a closed socket. ConfigWireless serialises
 * calls through callMutex and clears cancel before sending.
 */
#include "airkiss.h"

#include "clock.h"
#include "vqioudpbroadcasthandler.h"

#include <random>
#include <thread>

uint8_t Crc8Maxim(const unsigned char* data, size_t length)
{
    uint8_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? uint8_t((crc >> 1) ^ 0x8C) : uint8_t(crc >> 1);
    }
    return crc;
}

std::vector<uint32_t> AirkissEncode(const std::string& ssid, const std::string& password, uint8_t randomByte)
{
    std::vector<uint32_t> out;
    // L counts the SSID, the password and the one random byte.
    const size_t L = ssid.size() + password.size() + 1;
    // Both lengths travel in one byte: a longer pair would be decoded as garbage.
    if (L > kAirkissMaxLength || password.size() > kAirkissMaxLength)
        return out;
    const auto* ssidBytes = reinterpret_cast<const unsigned char*>(ssid.data());
    for (int r = 0; r < AirkissSender::kGuideRepeats; ++r)
        out.insert(out.end(), {1, 2, 3, 4});

    uint8_t ssidCrc = Crc8Maxim(ssidBytes, ssid.size());
    // When L is below 16 its high nibble is 0 and 8 is sent in its place. For example, SSID "ab"
    // and password "1234" give L=7, so the magic group is 8, 0x17, then 0x20 and 0x30 tagged
    // nibbles of the SSID CRC.
    uint32_t high = (L >> 4) & 0x0F;
    for (int r = 0; r < AirkissSender::kMagicRepeats; ++r)
        out.insert(out.end(), {high ? high : 8u, 0x10u | (uint32_t(L) & 0x0F), 0x20u | (ssidCrc >> 4u),
                               0x30u | (ssidCrc & 0x0Fu)});

    // The payload is the password, the random byte, then the SSID. The data field is headed by the
    // password length and its CRC, each split into nibbles tagged 0x40 to 0x70.
    std::vector<unsigned char> payload(password.begin(), password.end());
    payload.push_back(randomByte);
    payload.insert(payload.end(), ssid.begin(), ssid.end());
    const unsigned char P = static_cast<unsigned char>(password.size());
    const uint8_t pc = Crc8Maxim(&P, 1);
    std::vector<uint32_t> dataField = {0x40u | ((P >> 4) & 0x0Fu), 0x50u | (P & 0x0Fu), 0x60u | (pc >> 4u),
                                       0x70u | (pc & 0x0Fu)};
    // Each run of up to four payload bytes is sent as a CRC over the index plus those bytes, then
    // the index, both tagged 0x80, then each byte plus 0x100. For example, 7 payload bytes make
    // sequence 0 with 4 bytes and sequence 1 with 3.
    for (size_t j = 0; j * 4 < payload.size(); ++j) {
        size_t n = payload.size() - j * 4 < 4 ? payload.size() - j * 4 : 4;
        unsigned char seq[5];
        seq[0] = static_cast<unsigned char>(j);
        for (size_t k = 0; k < n; ++k)
            seq[1 + k] = payload[j * 4 + k];
        dataField.push_back(0x80u | Crc8Maxim(seq, n + 1));
        dataField.push_back(0x80u | uint32_t(j));
        for (size_t k = 0; k < n; ++k)
            dataField.push_back(0x100u + payload[j * 4 + k]);
    }
    // One cycle is 200 guide lengths, 80 magic lengths, then kDataRepeats copies of the data
    // field.
    for (int r = 0; r < AirkissSender::kDataRepeats; ++r)
        out.insert(out.end(), dataField.begin(), dataField.end());
    return out;
}

AirkissSender& AirkissSender::Instance()
{
    // Never destroyed: a call may still run on another thread at exit.
    static AirkissSender* sender = new AirkissSender;
    return *sender;
}

void AirkissSender::SetTargetForTest(const std::string& address, int port, int local)
{
    std::lock_guard<std::mutex> lock(settingsMutex);
    // An empty address or a non-positive port falls back to the default.
    targetAddress = address.empty() ? "255.255.255.255" : address;
    targetPort = port > 0 ? port : 10000;
    localPort = local > 0 ? local : 10000;
}

uint8_t AirkissSender::DrawRandomByte()
{
    // exchange(0) makes a forced byte apply to one draw only.
    if (uint8_t forced = forcedRandom.exchange(0))
        return forced;
    // Never 0: the zero-filled datagrams we send ourselves would count as echoes.
    static std::mutex m;
    static std::minstd_rand engine{std::random_device{}()};
    std::lock_guard<std::mutex> lock(m);
    // 1 + x % 255 always lies in 1..255.
    return static_cast<uint8_t>(1 + engine() % 255);
}

int AirkissSender::ConfigWireless(const char* ssid, const char* password, unsigned timeoutMs)
{
    std::lock_guard<std::mutex> lock(callMutex);
    // cancel is cleared at the start of each call, so only a Cancel issued while this call runs
    // stops it.
    cancel = false;
    return Send(ssid ? ssid : "", password ? password : "", timeoutMs);
}

int AirkissSender::Send(const std::string& ssid, const std::string& password, unsigned timeoutMs)
{
    const uint8_t random = DrawRandomByte();
    // Stored before sending, so LastRandomByte reports the byte of the current or most recent
    // call.
    randomByte = random;
    std::vector<uint32_t> lengths = AirkissEncode(ssid, password, random);
    if (lengths.empty())
        return 0;
    std::string address;
    int port, fromPort;
    {
        std::lock_guard<std::mutex> lock(settingsMutex);
        address = targetAddress;
        port = targetPort;
        fromPort = localPort;
    }

    std::atomic<int> echoes{0};
    std::atomic<bool> success{false};
    VQIOUdpBroadcastHandler exchange;
    if (!exchange.Open("0.0.0.0", fromPort, address.c_str(), port, 1000, 1000))
        return 0;
    // Every received byte equal to the random byte counts toward the threshold, across datagrams.
    // Once success is set, returning false ends reception.
    exchange.StartReceiver(256, [&](const unsigned char* data, int n, uint32_t, uint16_t) {
        for (int i = 0; i < n; ++i)
            if (data[i] == random && ++echoes >= kEchoThreshold)
                success = true;
        return !success;
    }, &cancel);

    SecondDeadline deadline(timeoutMs);
    // Only the lengths carry information, so one shared zero buffer serves every datagram. The
    // largest length, 0x100 + 255 = 511, fits in its 0x200 bytes.
    static const std::vector<unsigned char> zeros(0x200, 0);
    auto shouldStop = [&] { return cancel || success || deadline.Expired() || !exchange.IsOpened(); };
    // The whole length sequence repeats until one of the stop conditions holds.
    while (!shouldStop()) {
        for (size_t i = 0; i < lengths.size() && !shouldStop();) {
            int n = int(lengths[i]);
            // A short or failed send retries the same length after the 5 ms pause, so no length in
            // the sequence is skipped.
            if (exchange.Send(zeros.data(), n, 1000) == n)
                ++i;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    exchange.Close();
    return success ? 1 : 0;
}
