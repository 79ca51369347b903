#pragma once
// The library's process-wide pseudo-random numbers: a seedable 15-bit generator
// (0..32767) behind a mutex, so that equal seeds give equal sequences, as callers
// of the scrambler rely on. Not for secrets: per-handle challenges use their own
// engine.

void SeedLibraryRandom(unsigned seed);
int NextLibraryRandom();
// Seeds and draws the first number in one step, so another thread's draw cannot
// come between.
int SeedAndNextLibraryRandom(unsigned seed);
