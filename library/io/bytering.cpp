/*
 * Producer and consumer each advance only their own index, always stored already reduced modulo
 * size, and publish it with a release store that the other side reads with acquire; head equal to
 * tail means empty.
 */
#include "bytering.h"

#include <cstring>
#include <new>

ByteRing::ByteRing() = default;

bool ByteRing::IsEmpty() const
{
    return tail.load(std::memory_order_acquire) % size == head.load(std::memory_order_acquire) % size;
}

bool ByteRing::IsFull() const
{
    return (tail.load(std::memory_order_acquire) + 1) % size == head.load(std::memory_order_acquire) % size;
}

uint32_t ByteRing::Count() const
{
    uint32_t t = tail.load(std::memory_order_acquire);
    uint32_t h = head.load(std::memory_order_acquire);
    // Adding size before the modulo keeps the unsigned difference right after tail wrapped: tail 5
    // and head 16380 give (5 + 16384 - 16380) % 16384 = 9 bytes waiting.
    return (t + size - h) % size;
}

bool ByteRing::Push(unsigned char byte)
{
    uint32_t t = tail.load(std::memory_order_relaxed);
    // Acquire on head: the consumer has finished with the place before we reuse it.
    if ((t + 1) % size == head.load(std::memory_order_acquire) % size)
        return false;
    if (!data) {
        data.reset(new (std::nothrow) unsigned char[kSize]);
        if (!data)
            return false;
    }
    data[t] = byte;
    tail.store((t + 1) % size, std::memory_order_release);
    return true;
}

uint32_t ByteRing::Push(const unsigned char* bytes, uint32_t n)
{
    uint32_t t = tail.load(std::memory_order_relaxed);
    // Free places minus the one kept empty: head 10 and tail 4 give (10 + 16384 - 4 - 1) % 16384 =
    // 5.
    uint32_t room = (head.load(std::memory_order_acquire) % size + size - t - 1) % size;
    if (n > room)
        n = room;
    if (n == 0)
        return 0;
    if (!data) {
        data.reset(new (std::nothrow) unsigned char[kSize]);
        if (!data)
            return 0;
    }
    // The copy is split at the end of the storage: with tail 16380 and n 10, four bytes go to the
    // end and six to the start; the second memcpy copies nothing when no wrap is needed.
    uint32_t first = size - t < n ? size - t : n;
    std::memcpy(&data[t], bytes, first);
    std::memcpy(&data[0], bytes + first, n - first);
    tail.store((t + n) % size, std::memory_order_release);
    return n;
}

bool ByteRing::Pop(unsigned char* byte)
{
    uint32_t h = head.load(std::memory_order_relaxed);
    if (tail.load(std::memory_order_acquire) % size == h % size)
        return false;
    *byte = data[h];
    head.store((h + 1) % size, std::memory_order_release);
    return true;
}

uint32_t ByteRing::Skip(uint32_t count)
{
    uint32_t h = head.load(std::memory_order_relaxed);
    uint32_t available = (tail.load(std::memory_order_acquire) + size - h) % size;
    // Never drops more than is buffered, so Clear's request for size bytes simply empties the
    // ring.
    uint32_t n = count < available ? count : available;
    head.store((h + n) % size, std::memory_order_release);
    return n;
}

void ByteRing::Clear() { Skip(size); }
