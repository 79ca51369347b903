#include "asyncfileiobase_linux.h"

#include "clock.h"
#include "debuglog.h"
#include "debugoutput.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
void SleepOneMs() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// Longest single wait: flags are looked at again after each slice even if a wake-up
// were missed.
constexpr int kWaitSliceMs = 100;
} // namespace

AsyncFileIOBase_linux::AsyncFileIOBase_linux() { wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

AsyncFileIOBase_linux::~AsyncFileIOBase_linux()
{
    Shutdown();
    if (wakeFd >= 0)
        close(wakeFd);
}

void AsyncFileIOBase_linux::Shutdown()
{
    Wake();
    CloseSilently();
}

void AsyncFileIOBase_linux::Wake()
{
    if (wakeFd >= 0) {
        uint64_t one = 1;
        ssize_t n = write(wakeFd, &one, sizeof one);
        (void)n;
    }
}

void AsyncFileIOBase_linux::ResetWake()
{
    if (wakeFd >= 0) {
        uint64_t value;
        while (read(wakeFd, &value, sizeof value) > 0) {
        }
    }
}

int AsyncFileIOBase_linux::WaitFor(int fd, short events, int ms)
{
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    int n = poll(fds, wakeFd >= 0 ? 2 : 1, ms);
    if (n < 0 && errno == EINTR)
        return 0;
    return n;
}

const char* AsyncFileIOBase_linux::OpenErrorReason(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return "permission denied";
    case EBUSY:
        return "busy";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "gone";
    default:
        return std::strerror(err);
    }
}

int AsyncFileIOBase_linux::OpenDevice(const char* path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    int fd = open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Checked on the descriptor itself: printer bytes never go into a regular file.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        close(fd);
        errno = ENODEV;
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno == EWOULDBLOCK ? EBUSY : errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

void AsyncFileIOBase_linux::AttachDevice(int fd)
{
    ResetWake();
    closing = false;
    handle = fd;
}

bool AsyncFileIOBase_linux::OpenWithReceiveThread(const char* path, int chunk)
{
    if (!path || path[0] != '/') {
        DebugOutput("Open refused: not an absolute device path\r\n");
        return false;
    }
    int fd = OpenDevice(path);
    if (fd < 0) {
        DebugOutputFormat("Open %s failed: %s\r\n", path, OpenErrorReason(errno));
        return false;
    }
    AttachDevice(fd);
    opened = true;
    if (!StartReceiveThread(chunk)) {
        BaseClose();
        opened = false;
    }
    return opened;
}

void AsyncFileIOBase_linux::Text(const char* format, ...)
{
    char text[100];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DebugOutput(text);
    if (loggingOn)
        Log(text);
}

int AsyncFileIOBase_linux::BaseRead(unsigned char* buffer, int length, unsigned)
{
    int fd = handle;
    if (length < 0 || (!buffer && length > 0))
        return -1;
    int result;
    for (;;) {
        // A close sets readCanceled before anything else: a reader it wakes ends quietly.
        if (readCanceled || stopRequested || closing) {
            Text("Read canceled by application. Readed bytes %d.\r\n", 0);
            return 0;
        }
        if (fd < 0 || !opened) {
            Text("Read exit on closed\r\n");
            result = -1;
            break;
        }
        ssize_t n = read(fd, buffer, size_t(length));
        if (n > 0)
            return int(n);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitFor(fd, POLLIN, kWaitSliceMs);
            continue;
        }
        // A read of 0 on a device is a hang-up: the other side is gone.
        int err = n == 0 ? EIO : errno;
        Text("Read failed on error %d\r\n", err);
        if (tolerateReadErrors) {
            SleepOneMs();
            return 0;
        }
        result = -1;
        break;
    }
    error = true;
    return result;
}

int AsyncFileIOBase_linux::BaseWrite(const unsigned char* data, int length, unsigned timeout)
{
    return WriteWithDeadlines(data, length, timeout, timeout);
}

int AsyncFileIOBase_linux::WriteWithDeadlines(const unsigned char* data, int length, unsigned timeout,
                                              unsigned deviceMs)
{
    if (length < 0 || (!data && length > 0))
        return -1;
    ++activeWriters;
    struct Leave {
        std::atomic<int>& n;
        ~Leave() { --n; }
    } leave{activeWriters};
    int fd = handle;
    if (fd < 0 || !opened || closing) {
        Text("Write exit on closed\r\n");
        return -1;
    }
    if (length == 0)
        return 0;
    const uint64_t start = MonotonicMs();
    int done = 0;
    bool waitedReady = false;
    for (;;) {
        ssize_t n = write(fd, data + done, size_t(length - done));
        if (n > 0) {
            done += int(n);
            waitedReady = false;
            if (done == length)
                return done;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            Text("Write failed on error %d\r\n", errno);
            return -1;
        }
        uint64_t elapsed = MonotonicMs() - start;
        if (elapsed > timeout) {
            Text("Write canceled on timeout %d. Writted bytes %d.\r\n", int(timeout), done);
            return done;
        }
        if (elapsed > deviceMs)
            return done;
        if (writeCanceled) {
            Text("Write canceled by application. Writted bytes %d.\r\n", done);
            return done;
        }
        // Some drivers report "ready" from poll while the write still would block.
        if (waitedReady)
            SleepOneMs();
        uint64_t left = std::min<uint64_t>(timeout, deviceMs) + 1 - elapsed;
        waitedReady = WaitFor(fd, POLLOUT, int(std::min<uint64_t>(left, kWaitSliceMs))) > 0;
        if (!opened || closing) {
            Text("Write exit on closed\r\n");
            return -1;
        }
    }
}

void AsyncFileIOBase_linux::BaseClose()
{
    readCanceled = true;
    closing = true;
    Wake();
    StopReceiveThread();
    while (activeWriters.load() > 0)
        SleepOneMs();
    int fd = handle.exchange(-1);
    if (fd >= 0) {
        close(fd);
        Log("Closed\r\n");
    }
}

void AsyncFileIOBase_linux::SetLogDir(const char* directory)
{
    if (!directory) {
        loggingOn = false;
        return;
    }
    if (std::strlen(directory) > kLogDirMax)
        return;
    {
        std::lock_guard<std::mutex> lock(logMutex);
        logDir = directory;
        logFileName = MakeLogFileName();
    }
    // The next transport given a directory in this millisecond gets another name.
    SleepOneMs();
    loggingOn = true;
}

void AsyncFileIOBase_linux::Log(const char* text)
{
    if (!loggingOn || !text)
        return;
    std::string dir, name;
    {
        std::lock_guard<std::mutex> lock(logMutex);
        dir = logDir;
        name = logFileName;
    }
    WriteLogLine(dir.c_str(), name.c_str(), "", "", "%s", text);
}

void AsyncFileIOBase_linux::LogFormat(const char* format, ...)
{
    if (!loggingOn || !format)
        return;
    std::string dir, name;
    {
        std::lock_guard<std::mutex> lock(logMutex);
        dir = logDir;
        name = logFileName;
    }
    va_list args;
    va_start(args, format);
    WriteLogLineV(dir.c_str(), name.c_str(), "", "", format, args);
    va_end(args);
}
