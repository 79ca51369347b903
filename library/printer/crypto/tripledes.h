#pragma once
// Triple-DES with three independent keys (K1 bytes 0-7, K2 8-15, K3 16-23):
// encryption is E_K3(D_K2(E_K1(x))), decryption its inverse.
#include "des.h"

class TripleDes {
public:
    explicit TripleDes(const unsigned char key[24]);

    void Encrypt(const unsigned char input[8], unsigned char output[8]) const;
    void Decrypt(const unsigned char input[8], unsigned char output[8]) const;

private:
    Des k1;
    Des k2;
    Des k3;
};
