#pragma once
// Monotonic clocks for every deadline in the library. Tests can replace them so
// that whole-second deadlines run in microseconds.
#include <cstdint>

using SecondsClockFn = uint64_t (*)();
using MillisecondsClockFn = uint64_t (*)();

// Whole seconds and milliseconds of CLOCK_MONOTONIC (or of the test clock).
uint64_t MonotonicSeconds();
uint64_t MonotonicMs();

// Test seam: nullptr restores the real clock.
void SetSecondsClockForTest(SecondsClockFn fn);
void SetMillisecondsClockForTest(MillisecondsClockFn fn);

// The blocking transport operations count their timeout in whole seconds:
// N = (ms + 999) / 1000, and they give up once more than N seconds have passed,
// i.e. between N and N + 1 seconds after they started.
class SecondDeadline {
public:
    explicit SecondDeadline(unsigned timeoutMs);
    bool Expired() const;

private:
    uint64_t start;
    uint64_t seconds;
};

// A millisecond deadline on the monotonic clock; Remaining() is 0 once it passed.
class MsDeadline {
public:
    explicit MsDeadline(unsigned timeoutMs);
    bool Expired() const;
    unsigned Remaining() const;

private:
    uint64_t end;
};
