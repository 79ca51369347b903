#include "wholefile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadWholeFile(const char* path, size_t maxBytes, std::vector<unsigned char>* out)
{
    if (!path || !out)
        return false;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && uint64_t(st.st_size) <= maxBytes;
    if (ok) {
        try {
            out->resize(size_t(st.st_size));
        } catch (...) {
            ok = false;
        }
    }
    if (ok) {
        size_t done = 0;
        while (done < out->size()) {
            ssize_t n = read(fd, out->data() + done, out->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        ok = done == out->size();
    }
    close(fd);
    if (!ok)
        out->clear();
    return ok;
}
