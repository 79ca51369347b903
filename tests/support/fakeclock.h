#pragma once
// A test clock for the library's deadlines: time moves only when a test (or a
// scripted transport that "waits") advances it.
#include <cstdint>

class FakeClock {
public:
    FakeClock();   // installs itself as the library's clock, starting at 1000 s
    ~FakeClock();  // restores the real clock
    static void AdvanceMs(uint64_t ms);
    static uint64_t NowMs();
    static bool Installed();
};
