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
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {
void SleepOneMs() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// Longest single wait: flags are looked at again after each slice even if a wake-up
// were missed.
constexpr int kWaitSliceMs = 100;

std::atomic<AsyncFileIOBase_linux::DeviceRead> g_deviceRead{nullptr};

ssize_t ReadDevice(int fd, void* buffer, size_t length)
{
    if (AsyncFileIOBase_linux::DeviceRead read = g_deviceRead.load())
        return ssize_t(read(fd, buffer, length));
    return ::read(fd, buffer, length);
}

// Raw: no output processing (0A would go out as 0D 0A), no echo of what the
// printer sends, no line editing of its replies.
bool MakeTerminalRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    // VMIN 1: with no byte queued a read reports EAGAIN, not 0 (a hang-up).
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}
} // namespace

void AsyncFileIOBase_linux::SetDeviceReadForTest(DeviceRead read) { g_deviceRead = read; }

AsyncFileIOBase_linux::DeviceUse::DeviceUse(AsyncFileIOBase_linux& owner) : io(owner)
{
    // Counted before closing is looked at: a close that has begun is seen here, or
    // else it waits until this use ends.
    ++io.deviceUsers;
    if (!io.closing && io.opened)
        fd = io.handle;
}

AsyncFileIOBase_linux::DeviceUse::~DeviceUse() { --io.deviceUsers; }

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
    drainAtClose = false;
    wroteSinceOpen = false;
    readIoErrors = 0;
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
    // A USB path may name a terminal (a printer class ttyACM): its line discipline
    // would change the bytes both ways.
    if (isatty(fd) && !MakeTerminalRaw(fd)) {
        DebugOutputFormat("Open %s failed: the terminal cannot be set to raw mode\r\n", path);
        close(fd);
        return false;
    }
    AttachDevice(fd);
    drainAtClose = true;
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
    bool waited = false;
    for (;;) {
        // A close sets closing and readCanceled before anything else: a reader it
        // wakes ends quietly. A read returns as soon as bytes came, so a canceled
        // one has read nothing.
        if (readCanceled || stopRequested || closing) {
            if (waited)
                Text("Read canceled by application. Readed bytes %d.\r\n", 0);
            return 0;
        }
        if (fd < 0 || !opened) {
            Text("Read exit on closed\r\n");
            break;
        }
        ssize_t n = ReadDevice(fd, buffer, size_t(length));
        if (n > 0) {
            readIoErrors = 0;
            return int(n);
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waited = true;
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
        if (err == EINVAL) {
            // usblp answers so on an interface that cannot send anything back: the
            // printer is still there to be written to.
            readEnd = true;
            return -1;
        }
        // usblp reports one failed transfer as EIO and goes on with the next.
        if (err == EIO && ++readIoErrors < 2) {
            SleepOneMs();
            continue;
        }
        break;
    }
    error = true;
    return -1;
}

int AsyncFileIOBase_linux::BaseWrite(const unsigned char* data, int length, unsigned timeout)
{
    if (length < 0 || (!data && length > 0))
        return -1;
    DeviceUse use(*this);
    const int fd = use.fd;
    if (fd < 0) {
        Text("Write exit on closed\r\n");
        return -1;
    }
    if (length == 0)
        return 0;
    lastWriteTimeout = timeout;
    wroteSinceOpen = true;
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
        // A device that takes nothing for a while (usblp while the printer is busy, a
        // serial line held by CTS) is waited for up to the caller's timeout.
        uint64_t elapsed = MonotonicMs() - start;
        if (elapsed > timeout) {
            Text("Write canceled on timeout %d. Writted bytes %d.\r\n", int(timeout), done);
            return done;
        }
        if (writeCanceled) {
            Text("Write canceled by application. Writted bytes %d.\r\n", done);
            return done;
        }
        // Some drivers report "ready" from poll while the write still would block.
        if (waitedReady)
            SleepOneMs();
        uint64_t left = uint64_t(timeout) + 1 - elapsed;
        waitedReady = WaitFor(fd, POLLOUT, int(std::min<uint64_t>(left, kWaitSliceMs))) > 0;
        if (!opened || closing) {
            Text("Write exit on closed\r\n");
            return -1;
        }
    }
}

void AsyncFileIOBase_linux::WaitForWriteCompletion(int fd)
{
    const unsigned bound = lastWriteTimeout;
    MsDeadline deadline(bound);
    for (;;) {
        // Not WaitFor: the wake-up is already set by the close.
        pollfd p{fd, POLLOUT, 0};
        int n = poll(&p, 1, int(std::min<unsigned>(deadline.Remaining(), 0x7FFFFFFF)));
        if (n < 0 && errno == EINTR)
            continue;
        // Ready, or the device is gone (POLLERR, POLLHUP): nothing to wait for.
        if (n != 0)
            return;
        Text("Close: last write not completed within %u ms\r\n", bound);
        return;
    }
}

void AsyncFileIOBase_linux::BaseClose()
{
    // closing first: whoever sees readCanceled also sees closing.
    closing = true;
    readCanceled = true;
    Wake();
    StopReceiveThread();
    while (deviceUsers.load() > 0)
        SleepOneMs();
    int fd = handle.exchange(-1);
    if (fd >= 0) {
        if (drainAtClose && wroteSinceOpen)
            WaitForWriteCompletion(fd);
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
