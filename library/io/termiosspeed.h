#pragma once
// Serial line speed through termios2, so that any rate (BOTHER) can be set, not only
// the Bxxx table. Kept apart because the kernel's termios2 header cannot share a
// file with <termios.h>.

// Sets input and output speed; false when the ioctl fails or baud is not positive.
bool SetLineSpeed(int fd, int baud);
// The output speed now in effect, or -1.
int GetLineSpeed(int fd);
// Whether the speed a port reads back is the one asked for: USB serial converters
// report the rate their divider achieves, so within 2 % counts.
bool LineSpeedFits(int requested, int readBack);

// Test seam: GetLineSpeed reports reader(fd, speed in effect) instead. Null removes it.
using LineSpeedReader = int (*)(int fd, int actual);
void SetLineSpeedReaderForTest(LineSpeedReader reader);
