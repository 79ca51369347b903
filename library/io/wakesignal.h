#pragma once
// One waiting thread's wake-up: a post is kept until the waiter takes it, so a
// post that comes between the waiter's last look and its sleep is not lost. Unlike
// a condition variable it leaves the waiter's lock alone: a woken waiter takes that
// lock as any other thread does, and releasing it costs no system call.
#include <semaphore.h>

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void Post();
    // Drops posts that nobody waited for.
    void Reset();
    // Returns once posted or after ms milliseconds of the real monotonic clock.
    void WaitAtMost(unsigned ms);

private:
    sem_t sem;
};
