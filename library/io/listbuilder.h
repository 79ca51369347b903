#pragma once
// Fills a caller's buffer with a list: each entry followed by a zero unit, and one
// more zero after the last, so the list ends with an empty entry. Every entry adds
// its length + 2 units to the needed size whether it is copied or not; it is copied
// only when at least that much room is left, so the closing zero always fits. An
// entry that does not fit is skipped and a later, shorter one may still be copied.
// A null buffer or a size of 0 only measures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

template <typename Unit>
class ListBuilder {
public:
    // sizeBytes: capacity of the buffer in bytes (an odd last byte of a wide buffer is not used).
    ListBuilder(Unit* buffer, unsigned sizeBytes);

    // Empty entries are dropped: one would end the list early.
    void Add(const Unit* text, size_t length);
    void Add(const std::basic_string<Unit>& text) { Add(text.data(), text.size()); }
    void AddAll(const std::vector<std::basic_string<Unit>>& entries);

    int Count() const { return count; }
    // Size in bytes that holds every entry added so far.
    unsigned NeededBytes() const;
    // Stores the needed size when asked for and returns the count. When nothing was
    // copied and the buffer has room, it receives one zero: an empty, terminated list.
    int Finish(unsigned* needed);

private:
    Unit* buffer;
    size_t room; // units
    size_t used = 0;
    uint64_t needed = 0; // units
    int count = 0;
};

using NarrowListBuilder = ListBuilder<char>;
using WideListBuilder = ListBuilder<char16_t>;

// The narrow list of the given entries, as every enumeration returns it.
int FillList(const std::vector<std::string>& entries, char* buffer, unsigned size, unsigned* needed);

// The same with the entries from source(); a source that throws gives an empty list.
template <typename Source>
int FillListFrom(Source&& source, char* buffer, unsigned size, unsigned* needed)
{
    try {
        return FillList(source(), buffer, size, needed);
    } catch (...) {
        return FillList({}, buffer, size, needed);
    }
}
