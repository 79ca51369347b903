/*
 * Hex dump on VQMemoryIO's buffer. BaseWrite and WriteString each append one line ending in CR LF,
 * under dataMutex. length moves past the line but not past its zero, so the next line overwrites
 * that terminator.
 */
#include "vqhexcmdgeneratorio.h"

#include <cstring>

VQHexCmdGeneratorIO::VQHexCmdGeneratorIO(unsigned cap) : VQMemoryIO(cap) {}

int VQHexCmdGeneratorIO::BaseWrite(const unsigned char* data, int n, unsigned)
{
    std::lock_guard<std::mutex> lock(dataMutex);
    if (!buffer || n < 0 || (!data && n > 0))
        return -1;
    // Three characters a byte, CR LF and the terminating zero.
    if (uint64_t(capacity) < uint64_t(length) + 3u * uint64_t(n) + 3u)
        return -1;
    // For example, bytes 1B 40 become "1B 40 \r\n". That needs 9 bytes with the zero, and length
    // grows by 8.
    static const char digits[] = "0123456789ABCDEF";
    unsigned char* out = buffer + length;
    for (int i = 0; i < n; ++i) {
        *out++ = digits[data[i] >> 4];
        *out++ = digits[data[i] & 0x0F];
        *out++ = ' ';
    }
    *out++ = '\r';
    *out++ = '\n';
    *out = 0;
    length += 3u * uint32_t(n) + 2u;
    return n;
}

int VQHexCmdGeneratorIO::WriteString(const char* text)
{
    std::lock_guard<std::mutex> lock(dataMutex);
    if (!buffer || !text)
        return -1;
    size_t t = std::strlen(text);
    // The 3 covers CR, LF and the zero; the text's own terminator is not copied.
    if (uint64_t(length) + t + 3u > capacity)
        return -1;
    std::memcpy(buffer + length, text, t);
    buffer[length + t] = '\r';
    buffer[length + t + 1] = '\n';
    buffer[length + t + 2] = 0;
    length += uint32_t(t) + 2u;
    return int(t);
}

void VQHexCmdGeneratorIO::ClearData()
{
    std::lock_guard<std::mutex> lock(dataMutex);
    // Resetting length alone would leave the old text readable, so the first byte is zeroed too.
    length = 0;
    if (buffer)
        buffer[0] = 0;
}
