/*
 * Writes timestamped debug lines to log files under a configurable directory. SetDebugLogDirectory
 * and GetDebugLogDirectory share the global directory under g_dirMutex. WriteLogLine builds the
 * path, creates missing directories, refuses a directory that is not ours or is writable by
 * others, and appends the formatted line. Appending opens the file without following links and
 * holds an exclusive flock during the write, so lines of concurrent writers do not interleave.
 */
#include "debuglog.h"

#include "debugoutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_dirMutex;
std::string g_debugLogDir;
// Guarded together with g_debugLogDir by g_dirMutex; false means logging is off, whatever
// directory string is kept.
bool g_debugLogEnabled = false;

struct LocalStamp {
    tm fields{};
    int ms = 0;
};

LocalStamp Now()
{
    LocalStamp s;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t seconds = ts.tv_sec;
    localtime_r(&seconds, &s.fields);
    // The milliseconds come from the same reading as the seconds, so the stamp and its
    // milliseconds always agree.
    s.ms = int(ts.tv_nsec / 1000000);
    return s;
}

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The temp folder's rules: a real directory (not a link) owned by us and not writable
// by group or others, so nobody else can plant names in it.
bool IsSafeLogDirectory(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Says once per directory that nothing is logged there.
void ReportRefusedDirectory(const std::string& path)
{
    static std::mutex mutex;
    static std::set<std::string>* reported = new std::set<std::string>;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // insert returns false for a directory already in the set, which has been reported before.
        if (!reported->insert(path).second)
            return;
    }
    DebugOutputFormat("debug log directory refused (must be our own, not writable by others): %.260s\n",
                      path.c_str());
}

} // namespace

void SetDebugLogDirectory(const char* directory)
{
    std::lock_guard<std::mutex> lock(g_dirMutex);
    // Null turns logging off but keeps the previous directory string.
    if (!directory) {
        g_debugLogEnabled = false;
        return;
    }
    // A directory that does not fit is ignored: a cut one would log somewhere else.
    size_t length = strnlen(directory, 4096);
    // strnlen stops at 4096, so a result above 4095 means no terminator within the first 4096
    // characters; the earlier setting then stays.
    if (length > 4095)
        return;
    g_debugLogDir.assign(directory, length);
    g_debugLogEnabled = true;
}

bool GetDebugLogDirectory(std::string* directory)
{
    std::lock_guard<std::mutex> lock(g_dirMutex);
    if (!g_debugLogEnabled)
        return false;
    if (directory)
        *directory = g_debugLogDir;
    return true;
}

std::string MakeLogFileName()
{
    LocalStamp s = Now();
    char name[64];
    // Fixed-width fields with the milliseconds last make the names sort by creation time; two
    // calls in the same millisecond give the same name.
    std::snprintf(name, sizeof name, "log-%04d%02d%02d-%02d%02d%02d%03d.txt", s.fields.tm_year + 1900,
                  s.fields.tm_mon + 1, s.fields.tm_mday, s.fields.tm_hour, s.fields.tm_min, s.fields.tm_sec, s.ms);
    return name;
}

void CreateDirectoryChain(const char* path)
{
    if (!path || !*path)
        return;
    const std::string full(path);
    // Paths longer than 259 characters and directories that already exist are left alone.
    if (full.size() > 259 || IsDirectory(full))
        return;
    for (size_t pos = 1; pos <= full.size(); ++pos) {
        // Only prefixes that end just before a slash or at the end of the path are made: for /a/b
        // these are /a and /a/b, and starting at 1 skips the root.
        if (pos != full.size() && full[pos] != '/')
            continue;
        // A doubled or trailing slash would give the same prefix again.
        if (full[pos - 1] == '/')
            continue;
        std::string part = full.substr(0, pos);
        if (IsDirectory(part))
            continue;
        // Stops at the first failure other than EEXIST, leaving the deeper directories unmade.
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return;
    }
}

// Opens the log file for appending without following a link: an existing name must
// be a regular file of ours, a new one is made by us (O_EXCL). -1 otherwise.
int OpenLogFile(const char* path)
{
    // O_NONBLOCK: a FIFO put where the log should be must not hang the transport.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY;
    // The second attempt is only used when the exclusive create loses a race with another writer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = open(path, flags);
        if (fd < 0 && errno == ENOENT) {
            fd = open(path, flags | O_CREAT | O_EXCL, 0644);
            if (fd < 0 && errno == EEXIST)
                continue; // made by another writer meanwhile: open it as it stands
        }
        if (fd < 0)
            return -1;
        struct stat st {};
        // Rejects a FIFO, a device or another user's file that sits under the log name.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
            close(fd);
            return -1;
        }
        return fd;
    }
    return -1;
}

bool AppendToLogFile(const char* path, const char* text)
{
    if (!path || !*path || !text || !*text)
        return false;
    int fd = OpenLogFile(path);
    if (fd < 0)
        return false;
    // The exclusive lock is held across the whole write loop; an interrupted wait for it is
    // retried.
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return false;
        }
    }
    const size_t length = std::strlen(text);
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(fd, text + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-length write or an error such as EAGAIN on the non-blocking descriptor ends the
        // loop, and the return value then reports the short write.
        if (n <= 0)
            break;
        done += size_t(n);
    }
    flock(fd, LOCK_UN);
    close(fd);
    return done == length;
}

bool WriteLogLineV(const char* directory, const char* fileName, const char* prefix, const char* suffix,
                   const char* format, va_list args)
{
    if (!directory || !*directory || !fileName || !*fileName || !format)
        return false;
    const size_t dirLength = std::strlen(directory);
    if (dirLength > kLogDirMax)
        return false;
    std::string path(directory);
    if (path.back() != '/')
        path += '/';
    path += fileName;
    if (path.size() > kLogPathMax)
        return false;
    // Missing directories are made before the safety check, so a newly made chain can pass it.
    CreateDirectoryChain(directory);
    std::string dir(directory);
    // Trailing slashes are trimmed so that lstat examines the named entry itself rather than a
    // path ending in a slash; a lone slash is kept.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (!IsSafeLogDirectory(dir)) {
        ReportRefusedDirectory(dir);
        return false;
    }

    LocalStamp s = Now();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d %03d ", s.fields.tm_year + 1900,
                  s.fields.tm_mon + 1, s.fields.tm_mday, s.fields.tm_hour, s.fields.tm_min, s.fields.tm_sec, s.ms);
    char message[kLogLineMax + 1];
    std::vsnprintf(message, sizeof message, format, args);
    std::string line = stamp;
    line += prefix ? prefix : "";
    line += message;
    line += suffix ? suffix : "";
    if (line.size() > kLogLineMax)
        line.resize(kLogLineMax);
    return AppendToLogFile(path.c_str(), line.c_str());
}

bool WriteLogLine(const char* directory, const char* fileName, const char* prefix, const char* suffix,
                  const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool ok = WriteLogLineV(directory, fileName, prefix, suffix, format, args);
    va_end(args);
    return ok;
}
