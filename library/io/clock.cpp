/*
 * Each clock calls the test function installed through its atomic pointer when one is set,
 * otherwise it reads CLOCK_MONOTONIC; deadlines take their start or end from these clocks when
 * they are constructed.
 */
#include "clock.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<SecondsClockFn> g_secondsClock{nullptr};
std::atomic<MillisecondsClockFn> g_msClock{nullptr};

uint64_t RealMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds are truncated to whole milliseconds.
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}
} // namespace

uint64_t MonotonicSeconds()
{
    if (SecondsClockFn fn = g_secondsClock.load())
        return fn();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec);
}

uint64_t MonotonicMs()
{
    if (MillisecondsClockFn fn = g_msClock.load())
        return fn();
    return RealMs();
}

void SetSecondsClockForTest(SecondsClockFn fn) { g_secondsClock.store(fn); }
void SetMillisecondsClockForTest(MillisecondsClockFn fn) { g_msClock.store(fn); }

SecondDeadline::SecondDeadline(unsigned timeoutMs)
    : start(MonotonicSeconds()), seconds((uint64_t(timeoutMs) + 999u) / 1000u)
{
}

// With timeoutMs 0, seconds is 0, so the deadline expires as soon as the seconds clock ticks past
// start.
bool SecondDeadline::Expired() const { return MonotonicSeconds() - start > seconds; }

MsDeadline::MsDeadline(unsigned timeoutMs) : end(MonotonicMs() + timeoutMs) {}

bool MsDeadline::Expired() const { return MonotonicMs() >= end; }

unsigned MsDeadline::Remaining() const
{
    uint64_t now = MonotonicMs();
    // Clamped so that a passed deadline gives 0 instead of a wrapped unsigned value.
    return now >= end ? 0u : unsigned(end - now);
}
