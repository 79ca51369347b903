/*
 * Sets and reads a serial line's speed through the TCGETS2/TCSETS2 ioctls, giving the rate as a
 * plain number under BOTHER for both directions. A test hook can replace the speed GetLineSpeed
 * reports.
 */
#include "termiosspeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cstdint>

namespace {
std::atomic<LineSpeedReader> g_reader{nullptr};
} // namespace

void SetLineSpeedReaderForTest(LineSpeedReader reader) { g_reader = reader; }

bool LineSpeedFits(int requested, int readBack)
{
    if (requested <= 0 || readBack <= 0)
        return false;
    int64_t difference = int64_t(readBack) - int64_t(requested);
    if (difference < 0)
        difference = -difference;
    // Accepts a read-back within 2 %. For a request of 115200 the limit is 2304, so any read-back
    // from 112896 to 117504 fits.
    return difference * 100 <= int64_t(requested) * 2;
}

bool SetLineSpeed(int fd, int baud)
{
    if (baud <= 0)
        return false;
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = speed_t(baud);
    t.c_ospeed = speed_t(baud);
    return ioctl(fd, TCSETS2, &t) == 0;
}

int GetLineSpeed(int fd)
{
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return -1;
    if (LineSpeedReader reader = g_reader.load())
        return reader(fd, int(t.c_ospeed));
    return int(t.c_ospeed);
}
