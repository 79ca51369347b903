/*
 * Replaces the library's clocks with one atomic millisecond counter. The constructor sets it to
 * 1,000,000 and installs readers over it, and AdvanceMs moves it forward. Seconds are the counter
 * divided by 1000, so 1,999 ms reads as 1 s.
 */
#include "fakeclock.h"

#include "clock.h"

#include <atomic>

namespace {
std::atomic<uint64_t> g_nowMs{0};
std::atomic<bool> g_installed{false};
uint64_t Seconds() { return g_nowMs.load() / 1000u; }
uint64_t Millis() { return g_nowMs.load(); }
} // namespace

FakeClock::FakeClock()
{
    g_nowMs = 1000000;
    g_installed = true;
    SetSecondsClockForTest(&Seconds);
    SetMillisecondsClockForTest(&Millis);
}

FakeClock::~FakeClock()
{
    SetSecondsClockForTest(nullptr);
    SetMillisecondsClockForTest(nullptr);
    g_installed = false;
}

void FakeClock::AdvanceMs(uint64_t ms) { g_nowMs += ms; }
uint64_t FakeClock::NowMs() { return g_nowMs.load(); }
bool FakeClock::Installed() { return g_installed.load(); }
