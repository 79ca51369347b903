#include "vqenumerator.h"

#include "listbuilder.h"

#include <cstdlib>
#include <cstring>
#include <vector>

int VQEnumerator::EnumerateA(char* buffer, unsigned size, unsigned* needed)
{
    return Enumerate(buffer, size, needed);
}

int VQEnumerator::EnumerateW(WChar* buffer, unsigned size, unsigned* needed)
{
    WideListBuilder list(buffer, size);
    unsigned narrowSize = 0;
    Enumerate(nullptr, 0, &narrowSize);
    try {
        if (narrowSize == 0)
            return list.Finish(needed);
        std::vector<char> narrow(narrowSize);
        EnumerateA(narrow.data(), narrowSize, nullptr);
        // The list may have changed since it was measured: walk only what is terminated.
        const char* p = narrow.data();
        const char* end = p + narrow.size();
        while (p < end && *p) {
            size_t len = strnlen(p, size_t(end - p));
            if (p + len == end)
                break;
            WChar* wide = MultiByteToWideDup(p);
            if (wide) {
                list.Add(wide, WideLength(wide));
                std::free(wide);
            }
            p += len + 1;
        }
    } catch (...) {
        // Out of memory: what was copied so far stands.
    }
    return list.Finish(needed);
}
