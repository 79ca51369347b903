#pragma once
// Root of every transport: the state flags, the three notification callbacks,
// the write filter and the guarded Write / ReadAndNotify / Close on top of the
// transport-specific Base* hooks. Results: byte counts, 0 for nothing, -1 for failure.
#include <atomic>
#include <cstdint>
#include <mutex>

class VQFilter;

using VQIOReceivedCallback = void (*)(const unsigned char* data, int length, void* user);
using VQIOWrittenCallback = void (*)(const unsigned char* data, int length, void* user);
using VQIOClosedCallback = void (*)(void* user);

class VQIOBase {
public:
    VQIOBase() = default;
    VQIOBase(const VQIOBase&) = delete;
    VQIOBase& operator=(const VQIOBase&) = delete;
    // Does not close: owners call Close first.
    virtual ~VQIOBase() = default;

    virtual void SetOnReceived(VQIOReceivedCallback cb, void* user);
    virtual void SetOnWritten(VQIOWrittenCallback cb, void* user);
    virtual void SetOnClosed(VQIOClosedCallback cb, void* user);
    virtual void SetFilter(VQFilter* f);
    virtual VQFilter* GetFilter();

    // Clears the six flags and opens nothing.
    virtual bool BaseOpen(const char* name);
    virtual bool IsOpened();
    virtual void SetOpened(bool v);
    virtual bool IsReadEnd();
    virtual void SetReadEnd(bool v);
    virtual bool IsWriteEnd();
    virtual void SetWriteEnd(bool v);
    virtual bool IsError();
    virtual void SetError(bool v);
    virtual bool IsReadCanceled();
    virtual void SetReadCanceled(bool v);
    virtual bool IsWriteCanceled();
    virtual void SetWriteCanceled(bool v);
    virtual void BaseClose();
    // The first closer runs BaseClose and the closed callback; a second thread waits
    // until BaseClose has finished, a re-entry on the closing thread returns at once.
    virtual void Close();
    // Every open starts a new connection number; an error close names the one it was
    // raised for.
    uint32_t OpenGeneration() const { return openGeneration; }
    virtual void ClearReadBuffer();
    virtual void Flush();
    virtual int BaseWrite(const unsigned char* data, int length, unsigned timeout);
    // -1 when not open, ended, failed, or for bad arguments; else the count written.
    virtual int Write(const unsigned char* data, int length, unsigned timeout);
    virtual int BaseRead(unsigned char* buffer, int length, unsigned timeout);
    virtual int ReadAndNotify(unsigned char* buffer, int length, unsigned timeout);
    virtual int ReadBuffered(unsigned char* buffer, int length, unsigned timeout);
    virtual int Read(unsigned char* buffer, int length, unsigned timeout);

protected:
    void ClearFlags();
    // Every BaseOpen starts here: an open transport is closed first (so its
    // descriptor is not orphaned), then the six flags are cleared.
    void BeginOpen();
    // The flags of a transport that can only be written.
    void SetWriteOnlyOpened();
    // Close, but only while the connection opened as generation is still the open
    // one: a late error close must not end the connection opened after it.
    void CloseGeneration(uint32_t generation);

    std::atomic<VQIOReceivedCallback> receivedCallback{nullptr};
    std::atomic<VQIOWrittenCallback> writtenCallback{nullptr};
    std::atomic<VQIOClosedCallback> closedCallback{nullptr};
    std::atomic<void*> receivedUser{nullptr};
    std::atomic<void*> writtenUser{nullptr};
    std::atomic<void*> closedUser{nullptr};
    int closeDepth = 0;
    std::recursive_mutex closeMutex;
    std::atomic<bool> opened{false};
    std::atomic<bool> error{false};
    std::atomic<bool> readEnd{false};
    std::atomic<bool> writeEnd{false};
    std::atomic<bool> readCanceled{false};
    std::atomic<bool> writeCanceled{false};
    std::atomic<VQFilter*> filter{nullptr};
    std::atomic<uint32_t> openGeneration{0};

private:
    void CloseIf(bool anyGeneration, uint32_t generation);
};
