/*
 * One linear congruential state shared by the whole process, every access under one mutex.
 */
#include "libraryrandom.h"

#include <cstdint>
#include <mutex>

namespace {

std::mutex& RandomMutex()
{
    static std::mutex* m = new std::mutex; // never destroyed: detached threads may draw at exit
    return *m;
}

uint32_t state = 1;

int Step()
{
    // Multiply by 214013, add 2531011, wrap at 2^32; the draw is bits 16-30. Example: state 1
    // becomes 2745024, giving 41.
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
}

} // namespace

void SeedLibraryRandom(unsigned seed)
{
    std::lock_guard<std::mutex> lock(RandomMutex());
    state = seed;
}

int NextLibraryRandom()
{
    std::lock_guard<std::mutex> lock(RandomMutex());
    return Step();
}

int SeedAndNextLibraryRandom(unsigned seed)
{
    std::lock_guard<std::mutex> lock(RandomMutex());
    state = seed;
    return Step();
}
