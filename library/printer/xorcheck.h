#pragma once
// The XOR of a run of bytes: the check byte of status packets and protocol frames.
#include <cstddef>

inline unsigned char XorBytes(const unsigned char* p, size_t n)
{
    unsigned char x = 0;
    for (size_t i = 0; i < n; ++i)
        x ^= p[i];
    return x;
}
