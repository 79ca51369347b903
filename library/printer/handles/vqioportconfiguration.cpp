/*
 * Zeroes the port record, copies text into its fixed fields with a length bound, and compares
 * whole records byte by byte.
 */
#include "vqioportconfiguration.h"

#include <cstring>

void VQIOPortConfiguration::Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

bool VQIOPortConfiguration::SetText(char (&field)[kTextSize], const char* text)
{
    std::memset(field, 0, sizeof(field));
    if (!text)
        return true;
    size_t length = strnlen(text, kTextSize);
    // strnlen stops at kTextSize, so text of 300 or more bytes gives length 300 and fits false,
    // while 299 bytes still fits.
    bool fits = length < size_t(kTextSize);
    if (!fits)
        length = kTextSize - 1;
    std::memcpy(field, text, length);
    return fits;
}

bool VQIOPortConfiguration::operator==(const VQIOPortConfiguration& other) const
{
    return std::memcmp(this, &other, sizeof(*this)) == 0;
}
