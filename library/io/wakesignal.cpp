/*
 * A process-private POSIX semaphore that starts at zero: Post raises it only while it is zero,
 * Reset drains it, and WaitAtMost sleeps until a post or a deadline on the monotonic clock.
 */
#include "wakesignal.h"

#include <cerrno>
#include <ctime>

WakeSignal::WakeSignal() { sem_init(&sem, 0, 0); }

WakeSignal::~WakeSignal() { sem_destroy(&sem); }

void WakeSignal::Post()
{
    // Many posts before a wait wake it once; the count stays small.
    int value = 0;
    if (sem_getvalue(&sem, &value) == 0 && value > 0)
        return;
    sem_post(&sem);
}

void WakeSignal::Reset()
{
    while (sem_trywait(&sem) == 0) {
    }
}

void WakeSignal::WaitAtMost(unsigned ms)
{
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    // Example: ms = 1500 adds 1 s and 500,000,000 ns; a carry past one second moves into tv_sec.
    until.tv_sec += time_t(ms / 1000);
    until.tv_nsec += long(ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        ++until.tv_sec;
        until.tv_nsec -= 1000000000L;
    }
    // EINTR retries with the same absolute deadline, so signals never lengthen the wait; a timeout
    // or a taken post ends it.
    while (sem_clockwait(&sem, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
    }
}
