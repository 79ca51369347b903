#pragma once
// Milliseconds since 1970-01-01 00:00 UTC from the wall clock: the time stamp of
// every status, package and answer record. Durations use MonotonicMs (clock.h).
#include <cstdint>

uint64_t NowMs();
