/*
 * Reads a file into a byte vector in one pass: open without blocking, fstat the open descriptor,
 * then read exactly the size fstat reported. ReadWholeFileChecked classifies the outcome and
 * ReadWholeFile reduces it to a bool; on any result but Ok the vector is left empty.
 */
#include "wholefile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WholeFileRead ReadWholeFileChecked(const char* path, size_t maxBytes, std::vector<unsigned char>* out)
{
    if (!out)
        return WholeFileRead::Unreadable;
    out->clear();
    if (!path)
        return WholeFileRead::Unreadable;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return WholeFileRead::Unreadable;
    struct stat st {};
    WholeFileRead result = WholeFileRead::Ok;
    // The checks run in this order, so a non-regular file is Unreadable even when oversized, and a
    // zero-size file is Empty even with maxBytes 0.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        result = WholeFileRead::Unreadable;
    else if (uint64_t(st.st_size) > maxBytes)
        result = WholeFileRead::TooLarge;
    else if (st.st_size == 0)
        result = WholeFileRead::Empty;
    if (result == WholeFileRead::Ok) {
        try {
            out->resize(size_t(st.st_size));
        } catch (...) {
            // A failed allocation is reported the same way as a size over maxBytes.
            result = WholeFileRead::TooLarge;
        }
    }
    if (result == WholeFileRead::Ok) {
        size_t done = 0;
        while (done < out->size()) {
            ssize_t n = read(fd, out->data() + done, out->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the file ended before the reported size; an error also stops the loop,
            // and the shortfall then makes the result Unreadable.
            if (n <= 0)
                break;
            done += size_t(n);
        }
        if (done != out->size())
            result = WholeFileRead::Unreadable;
    }
    close(fd);
    if (result != WholeFileRead::Ok)
        out->clear();
    return result;
}

bool ReadWholeFile(const char* path, size_t maxBytes, std::vector<unsigned char>* out)
{
    return ReadWholeFileChecked(path, maxBytes, out) == WholeFileRead::Ok;
}
