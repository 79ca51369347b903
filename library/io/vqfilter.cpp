/*
 * Byte-alignment filter. Filter copies each write into a new block whose size is rounded up to a
 * multiple of the alignment, and fills the tail with fillByte. The caller releases the block with
 * free.
 */
#include "vqfilter.h"

#include <climits>
#include <cstdlib>
#include <cstring>

VQFilter_ByteAlignment::VQFilter_ByteAlignment(uint32_t n, uint8_t fill) : fillByte(fill)
{
    // An alignment above kMaxAlignment falls back to 1, which adds no padding.
    if (!SetAlignment(n))
        alignment = 1;
}

bool VQFilter_ByteAlignment::SetAlignment(uint32_t n)
{
    if (n > kMaxAlignment)
        return false;
    alignment = n;
    return true;
}

unsigned char* VQFilter_ByteAlignment::Filter(const unsigned char* data, unsigned length, int* outLength)
{
    if (outLength)
        *outLength = 0;
    if (!data || length == 0 || alignment == 0)
        return nullptr;
    // The rounding is done in 64 bits so that a length near the unsigned limit cannot wrap. For
    // example, length 100 with alignment 64 gives (163 / 64) * 64 = 128.
    uint64_t padded = (uint64_t(length) + alignment - 1) / alignment * alignment;
    if (padded > uint64_t(INT_MAX))
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size_t(padded)));
    if (!block)
        return nullptr;
    std::memset(block, fillByte, size_t(padded));
    std::memcpy(block, data, length);
    if (outLength)
        *outLength = int(padded);
    return block;
}
