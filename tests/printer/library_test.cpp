// Library-wide services: the wall-clock stamp and the version text.
#include "nowms.h"
#include "quillomat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

// Wall-clock milliseconds since the epoch from std::chrono; two readings bracket NowMs to prove it
// uses the same clock and scale.
uint64_t SystemMs()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

TEST(NowMs, MillisecondsSince1970FromTheWallClock)
{
    uint64_t before = SystemMs();
    uint64_t now = NowMs();
    uint64_t after = SystemMs();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(LibraryVersion, SameTextSamePointer)
{
    const char* a = ZK_Library_Version();
    const char* b = ZK_Library_Version();
    EXPECT_STREQ(a, "1.1.2.20240719");
    // Equal pointers show that every call returns the same storage rather than a new copy.
    EXPECT_EQ(a, b);
}

} // namespace
