#pragma once
// Reading a whole file the user named, once.
#include <cstddef>
#include <vector>

// The whole content of a regular file of 1 to maxBytes bytes, read once (open, fstat,
// exactly the reported size). False for anything else: no file, a directory, a FIFO
// or device (which would block), an empty or larger file, or a file that shrank.
bool ReadWholeFile(const char* path, size_t maxBytes, std::vector<unsigned char>* out);

// The same read, telling why a file was not read; out is cleared unless the result is Ok.
enum class WholeFileRead {
    Ok,
    Unreadable, // missing, not a regular file, or fewer bytes than its size
    Empty,
    TooLarge,
};
WholeFileRead ReadWholeFileChecked(const char* path, size_t maxBytes, std::vector<unsigned char>* out);
