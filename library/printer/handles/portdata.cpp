/*
 * Reads and clears a handle's data ring, and judges a connection live from its transport's open
 * state and the age of the last pushed status report.
 */
#include "portdata.h"

#include "clock.h"
#include "handleregistry.h"
#include "nowms.h"
#include "porthandle.h"

#include <chrono>
#include <thread>

int PortAvailable(void* handle)
{
    HandleReference ref(handle);
    if (!ref)
        return -1;
    return int(ref->dataRing.Count());
}

bool PortSkipAvailable(void* handle)
{
    HandleReference ref(handle);
    if (!ref)
        return false;
    ref->dataRing.Clear();
    return true;
}

int PortReadRing(void* handle, unsigned char* buffer, int length, unsigned timeoutMs, int endByte)
{
    HandleReference ref(handle);
    if (!ref || !buffer || length < 0)
        return -1;
    PortHandle& h = *ref.get();
    const uint64_t start = MonotonicMs();
    int count = 0;
    // The monotonic clock bounds the loop, and every pass rechecks the open state and the buffer
    // room, so a zero length returns 0 at once and a timeoutMs of 0 still loops through its first
    // millisecond.
    while (MonotonicMs() - start <= timeoutMs) {
        if (!h.currentIO || !h.currentIO->IsOpened() || count >= length)
            break;
        unsigned char c;
        // One byte per lock, so a reader never holds up reception for long.
        if (h.dataRing.Pop(&c)) {
            buffer[count++] = c;
            if (endByte >= 0 && c == static_cast<unsigned char>(endByte))
                break;
        } else {
            // An empty ring costs a 1 ms sleep instead of a busy spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return count;
}

int PortIsConnectionValid(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->currentIO || !ref->currentIO->IsOpened())
        return 0;
    PortHandle& h = *ref.get();
    if (h.statusPush == 0)
        return 1;
    uint64_t last;
    {
        std::lock_guard<std::mutex> lock(h.statusMutex);
        last = h.status.statusTimeMs;
    }
    if (last == 0)
        return 0;
    const uint64_t now = NowMs();
    // A wall clock that stepped back gives age 0, not a huge unsigned difference.
    const uint64_t age = now > last ? now - last : 0;
    const bool tcp = h.currentIO == &h.tcpIO;
    // A report 7000 ms old still passes on TCP (limit 8000) but fails on any other transport
    // (limit 6000).
    const uint64_t limit = uint64_t(tcp ? h.statusValidTcpMs : h.statusValidMs);
    return age < limit ? 1 : 0;
}
