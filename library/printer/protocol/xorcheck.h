#pragma once
// The XOR of a run of bytes: the check byte of status packets and protocol frames.
#include <cstddef>

// Byte-wise XOR; 00 for no bytes.
inline unsigned char XorOf(const unsigned char* data, size_t length)
{
    unsigned char x = 0;
    for (size_t i = 0; data && i < length; ++i)
        x ^= data[i];
    return x;
}
