#pragma once
// Runs a piece of work in a child process and gives it at most a number of seconds:
// work that never ends fails its own test instead of stopping the whole run.
#include <functional>

// The work's result (0-255) as the child's exit code; -1 when the child did not
// exit by itself (it was stopped when the time ran out, or it crashed).
int RunBounded(unsigned seconds, const std::function<int()>& work);
