/*
 * Finds or creates a per-user folder in the temporary directory, and creates files there without
 * following links. TempDirectory picks the base in this order: the test override held under the
 * mutex, then the first absolute XDG_RUNTIME_DIR or TMPDIR, then /tmp.
 */
#include "tempfolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_mutex;
std::string g_testTemp;

std::string TempDirectory()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_testTemp.empty())
            return g_testTemp;
    }
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value && value[0] == '/')
            return value;
    }
    return "/tmp";
}

} // namespace

void SetTempDirectoryForTest(const std::string& directory)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_testTemp = directory;
}

bool GetTempFolderPath(const char* folderName, char* out, int outSize)
{
    if (!folderName || !*folderName || std::strchr(folderName, '/') || std::strcmp(folderName, ".") == 0 ||
        std::strcmp(folderName, "..") == 0 || !out || outSize <= 0)
        return false;
    std::string base = TempDirectory();
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string path = (base == "/" ? "" : base) + "/" + folderName;
    if (path.size() > 259 || path.size() >= size_t(outSize))
        return false;
    // An existing entry (EEXIST) is accepted here, and the lstat checks below then decide whether
    // it may be used.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

bool EnsureFileExists(const char* path)
{
    if (!path || !*path)
        return false;
    int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return ok;
}
