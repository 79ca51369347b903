#include "syscallwait.h"

#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

int CurrentThreadId() { return int(syscall(SYS_gettid)); }

bool InSyscall(int tid, std::initializer_list<long> numbers)
{
    // The first field is the call's number, or "running" when the thread is not in one.
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::string first;
    if (!(in >> first) || first.empty() || first[0] < '0' || first[0] > '9')
        return false;
    const long nr = std::stol(first);
    for (long n : numbers)
        if (n == nr)
            return true;
    return false;
}
