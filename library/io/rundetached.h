#pragma once
// Starts a thread that calls function(argument) once and ends; nobody joins it.
// Returns false (and runs nothing) when the thread could not be created.
bool RunDetached(void (*function)(void*), void* argument);

// Test seam: when set, each RunDetached asks the gate first and fails when it
// answers false, as if the system had refused the thread. Null removes the gate.
using RunDetachedGate = bool (*)();
void SetRunDetachedGateForTest(RunDetachedGate gate);
