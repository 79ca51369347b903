#pragma once
// Runs a program (found on PATH) with its arguments, without a shell, and collects
// what it writes to standard output; standard error is dropped.
#include <string>
#include <vector>

// The exit status, or -1 when the program could not be started or did not exit normally.
int RunProgram(const std::vector<std::string>& argv, std::string* output);
