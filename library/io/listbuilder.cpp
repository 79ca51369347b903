/*
 * Implements the list builder for narrow and 16-bit units, and the narrow FillList. Sizes are kept
 * in units and turned into bytes only when reported.
 */
#include "listbuilder.h"

#include <climits>
#include <cstring>

template <typename Unit>
ListBuilder<Unit>::ListBuilder(Unit* buffer, unsigned sizeBytes)
    : buffer(buffer), room(buffer ? sizeBytes / sizeof(Unit) : 0)
{
}

template <typename Unit>
void ListBuilder<Unit>::Add(const Unit* text, size_t length)
{
    if (!text || length == 0)
        return;
    // Example: "ab" then "cd" count 4 + 4 = 8 units, while the list written is 7 units
    // ("ab\0cd\0\0"), so the needed size is an upper bound.
    needed += uint64_t(length) + 2;
    if (room < length + 2)
        return;
    std::memcpy(buffer + used, text, length * sizeof(Unit));
    buffer[used + length] = 0;
    used += length + 1;
    room -= length + 1;
    // The closing zero follows every copied entry, so the list is terminated whenever Add stops.
    buffer[used] = 0;
    ++count;
}

template <typename Unit>
void ListBuilder<Unit>::AddAll(const std::vector<std::basic_string<Unit>>& entries)
{
    for (const auto& e : entries)
        Add(e);
}

template <typename Unit>
unsigned ListBuilder<Unit>::NeededBytes() const
{
    uint64_t bytes = needed * sizeof(Unit);
    // Clamped, so a huge measurement reports UINT_MAX instead of wrapping.
    return bytes > UINT_MAX ? UINT_MAX : unsigned(bytes);
}

template <typename Unit>
int ListBuilder<Unit>::Finish(unsigned* neededOut)
{
    if (count == 0 && room > 0)
        buffer[0] = 0;
    if (neededOut)
        *neededOut = NeededBytes();
    return count;
}

template class ListBuilder<char>;
template class ListBuilder<char16_t>;

int FillList(const std::vector<std::string>& entries, char* buffer, unsigned size, unsigned* needed)
{
    NarrowListBuilder list(buffer, size);
    list.AddAll(entries);
    return list.Finish(needed);
}
