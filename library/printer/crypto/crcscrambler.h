#pragma once
// The byte scrambler shared with the printers' firmware: every byte XORed with one
// key byte, an 8-bit CRC over the seed and the scrambler constant.
#include <cstdint>

uint8_t ScramblerKeyByte(uint16_t seed);
// Seeds the library generator with the current second and draws the seed (so two
// calls in one second scramble alike), then scrambles length bytes (source and
// destination may be the same). Returns the seed, 0..32767.
int CrcScramble(const unsigned char* source, unsigned length, unsigned char* destination);
