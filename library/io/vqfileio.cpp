/*
 * Write-only file transport. Each open goes through OpenMode, which opens a POSIX descriptor with
 * the creation mode and wraps it in an unbuffered stdio stream. Only then does OpenMode publish
 * the stream under fileMutex. BaseWrite, Flush and BaseClose take the same mutex, so a close
 * cannot release the stream in the middle of a write. Wide-path opens convert to a narrow path
 * first; when that fails they reset the state and return false.
 */
#include "vqfileio.h"

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

VQFileIO::~VQFileIO()
{
    if (file)
        std::fclose(file);
}

bool VQFileIO::OpenMode(const char* path, bool append)
{
    // BeginOpen closes a stream that is still open before anything can fail, so a failed open
    // leaves the object closed.
    BeginOpen();
    if (!path)
        return false;
    // O_TRUNC empties an existing file. O_APPEND puts every write at the end whatever the
    // position. O_CLOEXEC keeps the descriptor out of programs started later.
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    // The mask keeps only the permission, setuid, setgid and sticky bits; for example, 0100644
    // becomes 0644.
    const int fd = ::open(path, flags, mode_t(creationMode & 07777));
    if (fd < 0)
        return false;
    FILE* f = ::fdopen(fd, append ? "ab+" : "wb+");
    // When fdopen fails, no stream owns the descriptor yet, so it has to be closed here.
    if (!f) {
        ::close(fd);
        return false;
    }
    std::setvbuf(f, nullptr, _IONBF, 0);
    std::lock_guard<std::mutex> lock(fileMutex);
    file = f;
    SetWriteOnlyOpened();
    return true;
}

bool VQFileIO::OpenTruncate(const char* path) { return OpenMode(path, false); }
bool VQFileIO::OpenTruncateA(const char* path) { return OpenTruncate(path); }

bool VQFileIO::OpenTruncateW(const WChar* path)
{
    char* narrow = WideToMultiByteDup(path);
    if (!narrow) {
        BeginOpen();
        return false;
    }
    bool ok = OpenTruncate(narrow);
    std::free(narrow);
    return ok;
}

bool VQFileIO::OpenAppend(const char* path) { return OpenMode(path, true); }
bool VQFileIO::OpenAppendA(const char* path) { return OpenAppend(path); }

bool VQFileIO::OpenAppendW(const WChar* path)
{
    char* narrow = WideToMultiByteDup(path);
    if (!narrow) {
        BeginOpen();
        return false;
    }
    bool ok = OpenAppend(narrow);
    std::free(narrow);
    return ok;
}

bool VQFileIO::BaseOpen(const char* path) { return OpenTruncate(path); }

void VQFileIO::BaseClose()
{
    std::lock_guard<std::mutex> lock(fileMutex);
    if (!file)
        return;
    std::fclose(file);
    file = nullptr;
}

void VQFileIO::Flush()
{
    std::lock_guard<std::mutex> lock(fileMutex);
    if (file)
        std::fflush(file);
}

int VQFileIO::BaseWrite(const unsigned char* data, int n, unsigned)
{
    std::lock_guard<std::mutex> lock(fileMutex);
    if (!file || n < 0 || (!data && n > 0))
        return -1;
    if (n == 0)
        return 0;
    size_t written = std::fwrite(data, 1, size_t(n), file);
    // clearerr resets the stream's error flag, so the next write is tried afresh instead of
    // failing on an old error.
    if (written < size_t(n))
        std::clearerr(file);
    // A file that takes nothing (a full disk) will not take it later either.
    if (written == 0)
        return -1;
    return int(written);
}
