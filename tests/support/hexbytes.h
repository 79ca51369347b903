#pragma once
// Byte strings written as hex text in tests ("1B 40 0A"), and printed the same way
// when an assertion fails.
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

Bytes HexBytes(const std::string& hex);
std::string ToHex(const unsigned char* data, size_t length);
std::string ToHex(const Bytes& bytes);
// The bytes of a text as hex.
std::string HexOf(const std::string& text);
// Hex strings joined by single blanks, empty ones left out.
std::string Join(std::initializer_list<std::string> parts);
