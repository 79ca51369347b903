/*
 * Bytes reach the ring along two paths under one mutex: Add batches plain bytes for Flush to push,
 * while Hold keeps possible package bytes aside until a release, an overflow or the gap lets them
 * go. BeginChunk hands out positions and EndChunk flushes and restarts the gap clock; Count and
 * Pop settle held bytes lazily. Bytes positioned below clearedBefore are dropped on every path
 * into the ring.
 */
#include "dataring.h"

#include "clock.h"

#include <new>

uint32_t DataRing::Count()
{
    std::lock_guard<std::mutex> lock(mutex);
    SettleLocked();
    return ring.Count();
}

bool DataRing::Pop(unsigned char* byte)
{
    std::lock_guard<std::mutex> lock(mutex);
    SettleLocked();
    return ring.Pop(byte);
}

void DataRing::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    ring.Clear();
    held.clear();
    // Bytes already given positions but not yet in the ring fall below this mark, so a later push
    // drops them. Example: received 100, Clear, then a 10-byte chunk: positions 100-109 pass.
    clearedBefore = received;
}

DataRing::Chunk DataRing::BeginChunk(int count)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Decided under the lock, as readers decide it, so that both agree the package
    // is gone: from here until EndChunk no reader lets held bytes go.
    const uint64_t now = MonotonicMs();
    // Example: last chunk ended at 1000 ms, now 1250: 250 is at least 200, so afterGap is true.
    Chunk chunk{received, now - lastChunkMs >= kPackageGapMs};
    // A negative count advances nothing.
    received += uint64_t(count > 0 ? count : 0);
    lastChunkMs = now;
    receiving = true;
    return chunk;
}

void DataRing::EndChunk()
{
    std::lock_guard<std::mutex> lock(mutex);
    FlushLocked();
    lastChunkMs = MonotonicMs();
    receiving = false;
}

void DataRing::Add(uint64_t position, unsigned char byte)
{
    // Only the receive thread touches the batch, so Add takes no lock until 1024 bytes wait.
    if (batchCount == kBatch)
        Flush();
    batchPositions[batchCount] = position;
    batchBytes[batchCount++] = byte;
}

bool DataRing::Hold(uint64_t position, const unsigned char* bytes, int n)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The batch goes first, so bytes added earlier reach the ring before any held byte released
    // here.
    FlushLocked();
    int k = 0;
    // Example: 10 held and n = 5 fits under kMaxHeld; a full hold, or a push_back that fails after
    // k bytes, falls through.
    if (held.size() + size_t(n) <= kMaxHeld) {
        try {
            for (; k < n; ++k)
                held.push_back({position + uint64_t(k), bytes[k]});
            return true;
        } catch (const std::bad_alloc&) {
            // No room to hold them: they go on as bytes that do not fit.
        }
    }
    // Every held byte goes first, including the k already pushed into held, then bytes k onward.
    ReleaseHeldBeforeLocked(UINT64_MAX);
    for (; k < n; ++k)
        PushLocked(position + uint64_t(k), bytes[k]);
    return false;
}

void DataRing::ReleaseHeldBefore(uint64_t position)
{
    std::lock_guard<std::mutex> lock(mutex);
    FlushLocked();
    ReleaseHeldBeforeLocked(position);
}

void DataRing::DropHeld()
{
    std::lock_guard<std::mutex> lock(mutex);
    held.clear();
}

void DataRing::Flush()
{
    if (batchCount == 0)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    FlushLocked();
}

void DataRing::FlushLocked()
{
    int k = 0;
    // Positions rise within a batch, so the bytes from before a Clear form a prefix; skipping it
    // keeps the rest.
    while (k < batchCount && batchPositions[k] < clearedBefore)
        ++k;
    ring.Push(batchBytes + k, uint32_t(batchCount - k)); // a full ring drops the rest
    batchCount = 0;
}

void DataRing::PushLocked(uint64_t position, unsigned char byte)
{
    if (position >= clearedBefore)
        ring.Push(byte); // a full ring drops it
}

void DataRing::ReleaseHeldBeforeLocked(uint64_t position)
{
    size_t n = 0;
    // Stops at the first held byte at or past the position; what came before is pushed, then
    // erased in one step.
    for (; n < held.size() && held[n].position < position; ++n)
        PushLocked(held[n].position, held[n].byte);
    held.erase(held.begin(), held.begin() + long(n));
}

void DataRing::SettleLocked()
{
    // Only between chunks: while a chunk is in progress the receive side decides. Example:
    // EndChunk at 1000 ms, Pop at 1200 releases every held byte.
    if (!receiving && !held.empty() && MonotonicMs() - lastChunkMs >= kPackageGapMs)
        ReleaseHeldBeforeLocked(UINT64_MAX);
}
