#pragma once
// A handle's data ring: the plain bytes a printer sent, for the read exports, and the
// bytes the receive dispatcher holds back while they may still be a package's (a
// real package's bytes never reach the ring). Every byte has a position, its place
// in everything the handle received; positions never repeat.
//
// One receive thread feeds it; callers on any thread read it. Held bytes reach the
// ring when the dispatcher lets them go, or once kPackageGapMs passed since the last
// chunk, whether or not another chunk comes: the package can no longer be real then.
#include "bytering.h"

#include <cstdint>
#include <mutex>
#include <vector>

class DataRing {
public:
    // Bytes the ring holds unread at most.
    static constexpr uint32_t kCapacity = ByteRing::kSize - 1;
    // A package that falls silent this long is dropped half-read.
    static constexpr uint64_t kPackageGapMs = 200;
    // Held bytes at most: past that, the package's bytes go to the ring as they come.
    // Half the ring, so that the held bytes and what follows them in the same reads
    // still fit while a reader catches up.
    static constexpr uint32_t kMaxHeld = kCapacity / 2;

    DataRing() = default;
    DataRing(const DataRing&) = delete;
    DataRing& operator=(const DataRing&) = delete;

    // Caller side.
    uint32_t Count();
    bool Pop(unsigned char* byte);
    // Drops what is unread and held, and every byte received so far that has not
    // reached the ring yet: none of them is read after this.
    void Clear();

    // Receive side. A chunk of count bytes arrived: the position of its first byte,
    // and whether the gap passed since the chunk before (then every held byte went to
    // the ring).
    struct Chunk {
        uint64_t first;
        bool afterGap;
    };
    Chunk BeginChunk(int count);
    // The chunk is done, its events fired: everything added reaches the readers, and
    // the gap counts from here.
    void EndChunk();
    // A byte for the ring; added in batches, dropped when it came before a Clear.
    void Add(uint64_t position, unsigned char byte);
    // Bytes to hold back. False when they no longer fit: then every held byte and
    // these went to the ring, and nothing is held.
    bool Hold(uint64_t position, const unsigned char* bytes, int n);
    // Held bytes before the position (all of them: UINT64_MAX) go to the ring.
    void ReleaseHeldBefore(uint64_t position);
    void ReleaseHeld() { ReleaseHeldBefore(UINT64_MAX); }
    void DropHeld();
    // What was added reaches the readers now (before an event whose callback may read).
    void Flush();

private:
    struct HeldByte {
        uint64_t position;
        unsigned char byte;
    };

    // Each with the mutex held.
    void FlushLocked();
    void PushLocked(uint64_t position, unsigned char byte);
    void ReleaseHeldBeforeLocked(uint64_t position);
    void SettleLocked();

    std::mutex mutex;
    ByteRing ring;
    std::vector<HeldByte> held;
    // Positions handed out so far; bytes below clearedBefore are never read.
    uint64_t received = 0;
    uint64_t clearedBefore = 0;
    uint64_t lastChunkMs = 0;
    bool receiving = false;

    // The receive thread's batch of added bytes (positions rising), pushed under one lock.
    static constexpr int kBatch = 1024;
    uint64_t batchPositions[kBatch];
    unsigned char batchBytes[kBatch];
    int batchCount = 0;
};
