#pragma once
// Values the library shares with the printer firmware: the 24-byte Triple-DES key
// of the device challenge and the scrambler's constant and CRC parameters. Each is
// a setting whose default is the built-in value, so a build can match other
// firmware without a code change. None of them is ever written to a log.
#include <cstdint>

constexpr int kChallengeKeySize = 24;
constexpr int kScramblerConstantSize = 4;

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
