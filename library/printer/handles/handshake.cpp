/*
 * Builds the 15-byte handshake command around the four token bytes and the interface code, and
 * computes the 16-bit answer expected for that token.
 */
#include "handshake.h"

void BuildHandshakeCommand(const unsigned char token[kHandshakeTokenSize], unsigned char interfaceCode,
                           unsigned char out[kHandshakeCommandSize])
{
    const unsigned char frame[kHandshakeCommandSize] = {0x1F, 0x28, 0x63, 0x0A, 0x00, 0x1B, 0x40, token[0],
                                                        token[1], interfaceCode, 0x00, token[2], token[3], 0x1B, 0x40};
    for (int i = 0; i < kHandshakeCommandSize; ++i)
        out[i] = frame[i];
}

uint16_t HandshakeAnswer(const unsigned char token[kHandshakeTokenSize])
{
    // CRC-16/CCITT (polynomial 0x1021, start 0xFFFF) over the four token bytes.
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < kHandshakeTokenSize; ++i) {
        // Each byte enters the register's top half; eight shifts then apply the polynomial
        // whenever the top bit was set.
        crc ^= uint16_t(token[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}
