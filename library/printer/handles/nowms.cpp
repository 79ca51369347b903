/*
 * Wall-clock milliseconds; a clock reading before the epoch gives 0.
 */
#include "nowms.h"

#include <ctime>

uint64_t NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (ts.tv_sec < 0)
        return 0;
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}
