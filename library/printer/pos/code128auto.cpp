/*
 * Splits a NUL-ended text into set C stretches of digit pairs and set B stretches of everything
 * else, measuring digit runs with DigitRun. BuildCode128AutoData walks the text, sending a long
 * digit run as pairs and otherwise asking CountCode128SetBRun how far the next B stretch reaches.
 */
#include "code128auto.h"

#include <cstring>
#include <new>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t DigitRun(const char* p)
{
    size_t n = 0;
    while (IsDigit(p[n]))
        ++n;
    return n;
}

// Digit runs shorter than this stay in set B.
constexpr size_t kSetCRun = 4;

} // namespace

int CountCode128SetBRun(const char* text)
{
    size_t k = 0;
    while (text[k] != '\0') {
        const size_t run = DigitRun(text + k);
        if (run == 0) {
            ++k;
        } else if (run < kSetCRun) {
            k += run;
        } else {
            // For "A12345" the run of 5 is odd, so k becomes 2: "A1" stays in B and "2345" remains
            // for C.
            if (run % 2 != 0)
                ++k;
            break;
        }
    }
    return int(k);
}

bool BuildCode128AutoData(const char* text, std::vector<unsigned char>* data)
{
    try {
        const size_t length = std::strlen(text);
        data->clear();
        data->reserve(length * 4);
        size_t i = 0;
        while (i < length) {
            const size_t digits = DigitRun(text + i);
            if (digits >= kSetCRun) {
                data->push_back('{');
                data->push_back('C');
                // A run of 5 gives 4 here; the leftover digit starts the next pass, which sends it
                // in set B.
                const size_t even = digits - digits % 2;
                for (size_t j = 0; j < even; j += 2)
                    data->push_back(static_cast<unsigned char>((text[i + j] - '0') * 10 + (text[i + j + 1] - '0')));
                i += even;
            } else {
                // At least 1 because text + i is not at its end, so the loop always advances.
                const size_t k = size_t(CountCode128SetBRun(text + i));
                data->push_back('{');
                data->push_back('B');
                data->insert(data->end(), text + i, text + i + k);
                i += k;
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
