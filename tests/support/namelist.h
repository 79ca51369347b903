#pragma once
// Reads back a list of zero-ended names (as the enumerations write them) up to
// its empty entry, never past size bytes.
#include <cstddef>
#include <string>
#include <vector>

std::vector<std::string> ListEntries(const char* buffer, size_t size);
