/*
 * Builds three DES schedules once per object from consecutive 8-byte slices of the key, and runs
 * each block through them in encrypt-decrypt-encrypt order, or its reverse.
 */
#include "tripledes.h"

TripleDes::TripleDes(const unsigned char key[24]) : k1(key), k2(key + 8), k3(key + 16) {}

void TripleDes::Encrypt(const unsigned char input[8], unsigned char output[8]) const
{
    uint64_t b = Des::Load(input);
    b = k3.EncryptBlock(k2.DecryptBlock(k1.EncryptBlock(b)));
    Des::Store(b, output);
}

void TripleDes::Decrypt(const unsigned char input[8], unsigned char output[8]) const
{
    uint64_t b = Des::Load(input);
    b = k1.DecryptBlock(k2.EncryptBlock(k3.DecryptBlock(b)));
    Des::Store(b, output);
}
