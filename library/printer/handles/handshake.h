#pragma once
// The handshake that turns on a printer's own status reports: the command the
// library sends and the 16-bit answer a genuine printer returns for its token.
// The printer side (firmware, the test printer) must use this same rule.
#include <cstdint>

constexpr int kHandshakeTokenSize = 4;
constexpr int kHandshakeCommandSize = 15;

// 1F 28 63 0A 00 1B 40 t0 t1 interface 00 t2 t3 1B 40
void BuildHandshakeCommand(const unsigned char token[kHandshakeTokenSize], unsigned char interfaceCode,
                           unsigned char out[kHandshakeCommandSize]);

// The answer expected in the type-1 status packet that follows the command.
uint16_t HandshakeAnswer(const unsigned char token[kHandshakeTokenSize]);
