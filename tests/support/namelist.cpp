/*
 * Splits a buffer of zero-ended names into strings, stopping at an empty name or after size bytes.
 */
#include "namelist.h"

#include <cstring>

std::vector<std::string> ListEntries(const char* buffer, size_t size)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < size && buffer[pos]) {
        // strnlen keeps a last name that has no zero inside the size bytes.
        size_t len = strnlen(buffer + pos, size - pos);
        out.emplace_back(buffer + pos, len);
        pos += len + 1;
    }
    return out;
}
