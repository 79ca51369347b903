#pragma once
// The Data Encryption Standard on single 64-bit blocks. Blocks and keys are bytes
// in big-endian order (byte 0 is the most significant); the parity bit of each key
// byte is ignored. Works bit by bit: it only ever sees 8-byte challenges.
#include <cstdint>

class Des {
public:
    explicit Des(const unsigned char key[8]);

    uint64_t EncryptBlock(uint64_t block) const;
    uint64_t DecryptBlock(uint64_t block) const;
    void Encrypt(const unsigned char input[8], unsigned char output[8]) const;
    void Decrypt(const unsigned char input[8], unsigned char output[8]) const;

    static uint64_t Load(const unsigned char bytes[8]);
    static void Store(uint64_t value, unsigned char bytes[8]);

private:
    uint64_t Crypt(uint64_t block, bool decrypt) const;

    uint64_t subkeys[16];
};
