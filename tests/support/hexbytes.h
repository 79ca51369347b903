#pragma once
// Byte strings written as hex text in tests ("1B 40 0A"), and printed the same way
// when an assertion fails.
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

Bytes HexBytes(const std::string& hex);
std::string ToHex(const unsigned char* data, size_t length);
std::string ToHex(const Bytes& bytes);
