#pragma once
// Values the library shares with the printer firmware: the 24-byte Triple-DES key
// of the device challenge and the scrambler's constant and CRC parameters. Each is
// a setting whose default is the built-in value, so a deployment can match other
// firmware without a rebuild: read once, when first needed, from section "Firmware"
// of the library's ini file as hexadecimal text (keys below). An absent or malformed
// value means the built-in one; the library never writes these keys and never logs
// a value.
#include <cstdint>

constexpr int kChallengeKeySize = 24;
constexpr int kScramblerConstantSize = 4;

constexpr const char* kSecretsIniSection = "Firmware";
constexpr const char* kChallengeKeyIniKey = "ChallengeKey";               // 48 digits
constexpr const char* kScramblerConstantIniKey = "ScramblerConstant";     // 8 digits
constexpr const char* kScramblerCrcInitialIniKey = "ScramblerCrcInitial"; // 2 digits
constexpr const char* kScramblerCrcXorIniKey = "ScramblerCrcXor";         // 2 digits

struct ScramblerParameters {
    unsigned char constant[kScramblerConstantSize];
    uint8_t crcInitial;
    uint8_t crcXor;
};

void GetChallengeKey(unsigned char key[kChallengeKeySize]);
// Null restores the built-in key.
void SetChallengeKey(const unsigned char* key);

ScramblerParameters GetScramblerParameters();
void SetScramblerParameters(const ScramblerParameters& parameters);
void ResetScramblerParameters();

// Test seam: reads the ini file again, as on first use.
void ReloadLibrarySecretsForTest();
