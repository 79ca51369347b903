/*
 * Derives one key byte from a 16-bit seed and the configured scrambler parameters, then XORs a
 * buffer with it; the returned seed lets ScramblerKeyByte recompute the same key.
 */
#include "crcscrambler.h"

#include "librarysecrets.h"
#include "libraryrandom.h"

#include <ctime>

uint8_t ScramblerKeyByte(uint16_t seed)
{
    ScramblerParameters p = GetScramblerParameters();
    const uint8_t bytes[6] = {uint8_t(seed >> 8), uint8_t(seed), p.constant[0], p.constant[1], p.constant[2],
                              p.constant[3]};
    uint8_t crc = p.crcInitial;
    // Six bytes in order, seed high byte first, then the four constant bytes; for each bit, crcXor
    // is XORed in when the low bit is set, before the right shift.
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) {
            if (crc & 1)
                crc ^= p.crcXor;
            crc >>= 1;
        }
    }
    return crc;
}

int CrcScramble(const unsigned char* source, unsigned length, unsigned char* destination)
{
    int seed = SeedAndNextLibraryRandom(unsigned(time(nullptr))) & 0xFFFF;
    // With a null buffer nothing is scrambled, yet the generator is still reseeded and a seed
    // returned.
    if (source && destination) {
        uint8_t key = ScramblerKeyByte(uint16_t(seed));
        for (unsigned i = 0; i < length; ++i)
            destination[i] = source[i] ^ key;
    }
    return seed;
}
