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
    // A device that cannot be read (EINVAL: a printer without a way back) ends only
    // the read side (readEnd, -1); one EIO is retried before it counts as a failure.
    int BaseRead(unsigned char* buffer, int length, unsigned timeout) override;
    // Writes until all is written or timeout milliseconds passed: the count written
    // (also after a timeout), -1 when the device failed or closed meanwhile.
    int BaseWrite(const unsigned char* data, int length, unsigned timeout) override;
    // Cancels the read, waits for the receive thread and any user of the descriptor;
    // a USB printer is first given the last write's timeout to finish its transfer.
    void BaseClose() override;

    // A directory starts a new log file in it (named after the local time now); null
    // stops logging. A directory longer than 260 characters is ignored.
    void SetLogDir(const char* directory) override;
    void Log(const char* text) override;
    void LogFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Test seam: the read call of every device (a USB printer's errors cannot be
    // made on a pty). Null restores read(2).
    using DeviceRead = long (*)(int fd, void* buffer, unsigned long length);
    static void SetDeviceReadForTest(DeviceRead read);

protected:
    // Opens path for reading and writing, non-blocking, exclusively (flock); only
    // character devices and FIFOs are kept. The descriptor or -1 with errno set
    // (EBUSY when someone else holds it, ENODEV for anything but a device).
    static int OpenDevice(const char* path);
    // Takes an opened descriptor as this transport's device (the wake-up is reset).
    void AttachDevice(int fd);
    // The USB opens: an absolute device path, opened (a terminal switched to raw
    // mode, so bytes pass unchanged and nothing is echoed), then the receive thread
    // with chunk-byte reads. Sets and returns opened.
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

    // Keeps the descriptor from being closed (and its number reused) during one call
    // from the owner's thread; fd is -1 when the transport is closed or closing.
    class DeviceUse {
    public:
        explicit DeviceUse(AsyncFileIOBase_linux& io);
        ~DeviceUse();
        DeviceUse(const DeviceUse&) = delete;
        DeviceUse& operator=(const DeviceUse&) = delete;
        int fd = -1;

    private:
        AsyncFileIOBase_linux& io;
    };

    std::atomic<int> handle{-1};
    bool tolerateReadErrors = false;
    std::atomic<bool> loggingOn{false};

private:
    void Wake();
    void ResetWake();
    // Waits (at most the last write's timeout) until the device has sent what was
    // written: a usblp node drops its queued transfer when it is closed.
    void WaitForWriteCompletion(int fd);

    int wakeFd = -1;
    std::atomic<bool> closing{false};
    std::atomic<int> deviceUsers{0};
    // Set by the USB opens: the close waits for the last transfer.
    std::atomic<bool> drainAtClose{false};
    std::atomic<bool> wroteSinceOpen{false};
    std::atomic<unsigned> lastWriteTimeout{0};
    // Consecutive EIO results of the device's reads.
    int readIoErrors = 0;
    std::mutex logMutex;
    std::string logDir;
    std::string logFileName;
};
