/*
 * Reads a sysfs attribute with one read of at most 4096 bytes, retrying only on EINTR, and then
 * strips trailing CR and LF characters.
 */
#include "sysfsattribute.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool ReadSysfsAttribute(const std::string& path, std::string* out)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char buffer[4096];
    ssize_t n;
    do {
        n = read(fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    close(fd);
    if (n < 0)
        return false;
    out->assign(buffer, size_t(n));
    while (!out->empty() && (out->back() == '\n' || out->back() == '\r'))
        out->pop_back();
    return true;
}
