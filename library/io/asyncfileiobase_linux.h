#pragma once
// The engine of the serial, parallel and USB transports: a device descriptor driven
// non-blocking with poll, an eventfd that wakes a waiting reader or writer when the
// transport closes, millisecond write deadlines, and the per-transport debug log.
#include "vqthreadio.h"

#include <atomic>
#include <mutex>
#include <string>

class AsyncFileIOBase_linux : public virtual VQThreadIO {
public:
    AsyncFileIOBase_linux();
    ~AsyncFileIOBase_linux() override;

    // Waits for data, cancellation or close (the timeout is not used); the count
    // read, 0 when canceled, -1 (and error set) when the device failed or closed.
    int BaseRead(unsigned char* buffer, int length, unsigned timeout) override;
    // Writes until all is written or timeout milliseconds passed: the count written
    // (also after a timeout), -1 when the device failed or closed meanwhile.
    int BaseWrite(const unsigned char* data, int length, unsigned timeout) override;
    // Cancels the read, waits for the receive thread and any writer, releases the device.
    void BaseClose() override;

    // A directory starts a new log file in it (named after the local time now); null
    // stops logging. A directory longer than 260 characters is ignored.
    void SetLogDir(const char* directory) override;
    void Log(const char* text) override;
    void LogFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

protected:
    // Opens path for reading and writing, non-blocking, exclusively (flock); only
    // character devices and FIFOs are kept. The descriptor or -1 with errno set
    // (EBUSY when someone else holds it, ENODEV for anything but a device).
    static int OpenDevice(const char* path);
    // Takes an opened descriptor as this transport's device (the wake-up is reset).
    void AttachDevice(int fd);
    // The USB opens: an absolute device path, opened, then the receive thread with
    // chunk-byte reads. Sets and returns opened.
    bool OpenWithReceiveThread(const char* path, int chunk);
    // Failure texts: debug output, and the log when logging is on.
    void Text(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Why an open failed, for the debug output ("busy", "permission denied", ...).
    static const char* OpenErrorReason(int err);
    // For the destructors of the concrete transports: ends the receive thread while
    // their overrides still exist, then releases the device without the closed callback.
    void Shutdown();
    // Waits up to ms for the descriptor to become readable (or writable) or for the
    // wake-up; the poll result (0 on timeout).
    int WaitFor(int fd, short events, int ms);
    // Writes with a second, silent deadline: when deviceMs passes first the count so
    // far is returned without a text (a line that drains slower than its speed).
    int WriteWithDeadlines(const unsigned char* data, int length, unsigned timeout, unsigned deviceMs);

    std::atomic<int> handle{-1};
    bool tolerateReadErrors = false;
    std::atomic<bool> loggingOn{false};

private:
    void Wake();
    void ResetWake();

    int wakeFd = -1;
    std::atomic<bool> closing{false};
    std::atomic<int> activeWriters{0};
    std::mutex logMutex;
    std::string logDir;
    std::string logFileName;
};
