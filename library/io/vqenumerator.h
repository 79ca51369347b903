#pragma once
// A source of a list of names (ports, addresses, printer queues) in the library's
// list format (see ListBuilder). Sizes and needed sizes are in bytes.
#include "textconvert.h"

class VQEnumerator {
public:
    virtual ~VQEnumerator() = default;
    // Copies the entries that fit, stores the size of the whole list in *needed
    // (when given) and returns the number of entries copied.
    virtual int Enumerate(char* buffer, unsigned size, unsigned* needed) = 0;
    virtual int EnumerateA(char* buffer, unsigned size, unsigned* needed);
    // The same list in UTF-16: each entry counts 2 x length + 4 bytes and is copied
    // only when that much room is left.
    virtual int EnumerateW(WChar* buffer, unsigned size, unsigned* needed);
};
