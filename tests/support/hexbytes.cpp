/*
 * Converts between hex text and byte vectors for tests. HexBytes parses, ToHex prints uppercase
 * pairs separated by blanks, HexOf prints the bytes of a string, and Join concatenates hex
 * strings.
 */
#include "hexbytes.h"

#include <cctype>
#include <stdexcept>

Bytes HexBytes(const std::string& hex)
{
    Bytes out;
    // Holds the high digit of a pending byte, or -1 when there is none. Whitespace may fall
    // anywhere, even inside a pair: "1 B" gives the byte 1B.
    int nibble = -1;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            throw std::invalid_argument("not hex: " + hex);
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(static_cast<unsigned char>(nibble * 16 + v));
            nibble = -1;
        }
    }
    // A leftover digit means an odd digit count, which throws just as a bad character does; empty
    // input gives no bytes.
    if (nibble >= 0)
        throw std::invalid_argument("odd hex: " + hex);
    return out;
}

std::string ToHex(const unsigned char* data, size_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < length; ++i) {
        if (i)
            s += ' ';
        // The high four bits pick the first digit: the byte 0x1B prints as "1B", and bytes after
        // the first get a leading blank.
        s += digits[data[i] >> 4];
        s += digits[data[i] & 15];
    }
    return s;
}

std::string ToHex(const Bytes& bytes) { return ToHex(bytes.data(), bytes.size()); }

std::string HexOf(const std::string& text) { return ToHex(Bytes(text.begin(), text.end())); }

std::string Join(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string& part : parts)
        if (!part.empty())
            out += (out.empty() ? "" : " ") + part;
    return out;
}
