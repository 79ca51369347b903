/*
 * Manages VQMemoryIO's buffer. Open allocates a zeroed block and swaps it in under dataMutex,
 * BaseWrite appends whole writes or rejects them, BaseClose frees the block, and ClearData rewinds
 * the length without freeing.
 */
#include "vqmemoryio.h"

#include <cstdlib>
#include <cstring>

// The qualified call runs this class's Open without virtual dispatch, which is what a constructor
// needs.
VQMemoryIO::VQMemoryIO(unsigned cap) { VQMemoryIO::Open(cap); }

VQMemoryIO::~VQMemoryIO() { std::free(buffer); }

bool VQMemoryIO::Open(unsigned cap)
{
    BeginOpen();
    if (cap > 0) {
        std::lock_guard<std::mutex> lock(dataMutex);
        // Zeroed: the hex-text generator's buffer must read as "" before the first write.
        auto* block = static_cast<unsigned char*>(std::calloc(cap, 1));
        // When calloc fails, nothing is swapped in and the transport stays closed, so Open returns
        // false.
        if (block) {
            std::free(buffer);
            buffer = block;
            capacity = cap;
            length = 0;
            SetWriteOnlyOpened();
        }
    }
    return IsOpened();
}

bool VQMemoryIO::BaseOpen(const char* name)
{
    BeginOpen();
    if (!name)
        return false;
    long n = std::atol(name);
    // "4096" opens 4096 bytes; "0", "-5" or "abc" (atol gives 0) leave the transport closed.
    if (n > 0 && static_cast<unsigned long>(n) <= 0xFFFFFFFFul)
        VQMemoryIO::Open(unsigned(n));
    return IsOpened();
}

void VQMemoryIO::BaseClose()
{
    std::lock_guard<std::mutex> lock(dataMutex);
    if (!buffer)
        return;
    std::free(buffer);
    buffer = nullptr;
    capacity = 0;
    length = 0;
}

int VQMemoryIO::BaseWrite(const unsigned char* data, int n, unsigned)
{
    std::lock_guard<std::mutex> lock(dataMutex);
    if (!buffer || n < 0 || (!data && n > 0))
        return -1;
    // Widened to 64 bits so length plus n cannot wrap. With capacity 10 and length 8, a write of 3
    // returns -1 and stores nothing.
    if (uint64_t(length) + uint64_t(n) > capacity)
        return -1;
    if (n > 0)
        std::memcpy(buffer + length, data, size_t(n));
    length += uint32_t(n);
    return n;
}

// The pointer is freed by the next close or reopen, so it is valid only until then.
const unsigned char* VQMemoryIO::GetDataPointer() { return buffer; }
unsigned VQMemoryIO::GetDataLength() { return length; }
void VQMemoryIO::ClearData()
{
    std::lock_guard<std::mutex> lock(dataMutex);
    length = 0;
}
