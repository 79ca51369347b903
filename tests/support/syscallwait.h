#pragma once
// Whether another thread of this process is blocked in a given system call, read
// from /proc: lets a test act exactly when a call is known to be waiting.
#include <initializer_list>

// The kernel's id of the calling thread.
int CurrentThreadId();
// True when thread tid of this process is inside one of the system calls (numbers
// from <sys/syscall.h>) at this moment.
bool InSyscall(int tid, std::initializer_list<long> numbers);
