#pragma once
// Byte strings of printer traffic for tests: concatenation, text, protocol frames
// and status packets with their check bytes filled in.
#include "hexbytes.h"

#include <cstdint>
#include <initializer_list>
#include <string>

Bytes Cat(std::initializer_list<Bytes> parts);
Bytes TextBytes(const std::string& text);
// A protocol frame (12-byte header and data).
Bytes ProtoBytes(uint8_t command, uint16_t subCommand, uint32_t parameter, const Bytes& data = {});
// A status packet from its first seven bytes in hex ("53 b1 b2 b3 b4 b5 type").
Bytes StatusBytes(const std::string& first7);
